#pragma once
// Scenario scripts: scripted input and checks against the real game, run headless.
//
//   { "name": "money", "steps": [
//       { "expect": { "text": { "MainHud/Canvas/Money": "400" } } },
//       { "press": "space" },
//       { "joystick": [0, 1], "for": 2.5 },
//       { "wait": 60 },
//       { "focus": false }, { "pause": true }, { "restart": true },
//       { "expect": { "store": { "money": 1400 }, "log": "Session time: 1", "active": { "Path": true } } } ] }
//
// Exit code 0 when every expectation holds; 1 with the failing step, the expected and the actual value.
#include "app/Options.h"

int RunScenario(const Options& options);
