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
// Steps:
//   joystick [x, y] "for" seconds ("release": false keeps it pushed); wait seconds; press a key name;
//   focus / pause true|false; restart (quits with a focus loss, starts again on the same save);
//   setStore {key: number|string}; click "Path/To/Button" (fails when the button does not take it);
//   call "Path#Type.Method" ["with": level, default 0]: calls a registered level method (one int), as an
//     upgrade configuration would (a crew's ChangeActorCount);
//   autoplay seconds: the autoplay bot plays that long;
//   until {expectation} ["timeout": seconds, default 10]: runs frames until the expectation holds (checked
//     before every frame); fails after the timeout with the expectation's last failure;
//   walkTo "Path/To/Object" ["timeout": seconds, default 30] ["within": metres, default 0.5]: steers the
//     joystick towards the object (the vehicle the player drives, if any, else the player)
//     (relative to the main camera's yaw) until the player is within 0.5 of it on the ground, or stands in
//     one of the object's own trigger volumes; then lets go of the stick (the player stops at once). Fails
//     after the timeout with the distance left. "timeout": 0 only checks that the player is there already
//     (right after a start, once the player has started and taken its saved position).
//   expect {
//     store {key: value (null: missing)}, text {path: "text"}, active {path: bool (null: no such object)}, log "line part" | [...],
//     noLog "line part", analytics {member: value, ...} | [...],
//     field {"Path#Type.field": value} (compared as JSON; for numbers also {"min": a, "max": b}; "field.member"
//       reads a member of a record field),
//     container {"Path": count | ["DefinitionName", ...]} (the ProductContainerBase on the object: its item
//       count, or its items' definition names bottom to top),
//     near {"Path": {"to": [x, y, z] | "Other/Path", "within": d (default 0.5)}} (distance on the ground) }
//
// Exit code 0 when every expectation holds; 1 with the failing step, the expected and the actual value.
#include <functional>

#include "app/Options.h"

class GameSession;

int RunScenario(const Options& options);
// The same, then `atEnd` on the game still running after the last step (a screenshot of the scenario's end);
// its result is the exit code.
int RunScenario(const Options& options, const std::function<int(GameSession&)>& atEnd);
