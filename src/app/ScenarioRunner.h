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
//   focus / pause true|false; restart (a focus loss, then the level reloads through the scene manager on
//     the same save, as game code's reload does);
//   setStore {key: number|string}; clearLog (forgets the log lines seen before it);
//   click "Path/To/Button" (fails when the button does not take it);
//   call "Path#Type.Method" ["with": level, default 0]: calls a registered level method (one int), as an
//     upgrade configuration would (a crew's ChangeActorCount); call "Type.Method" ["with": number]: a
//     registered static entry point ("SceneTransition.reload" with the delay in seconds);
//   autoplay seconds: the autoplay bot plays that long;
//   services {section: {key: value}}: merged over the simulated services' settings from now on (the ad network's
//     forced results, the review dialog, the crash SDK's start-up: docs/services.md);
//   clock seconds: moves the device clock (the ad rules' clock) on, game time stays;
//   interstitial "Placement" ["shown": bool]: asks for an interstitial at the placement as game code does; fails
//     when "shown" differs, or when no ad is shown and the callback did not come exactly once;
//   rewarded true: asks for a rewarded video; its result is the "rewardedResult" of the ads check;
//   until {expectation} ["timeout": seconds, default 10]: runs frames until the expectation holds (checked
//     before every frame); fails after the timeout with the expectation's last failure;
//   walkTo "Path/To/Object" ["timeout": seconds, default 30] ["within": metres, default 0.5]: steers the
//     joystick towards the object (the vehicle the player drives, if any, else the player)
//     (relative to the main camera's yaw) until the player is within 0.5 of it on the ground, or stands in
//     one of the object's own trigger volumes; then lets go of the stick (the player stops at once). Fails
//     after the timeout with the distance left. "timeout": 0 only checks that the player is there already
//     (right after a start, once the player has started and taken its saved position).
//   expect {
//     store {key: value (null: missing; {"min": a, "max": b} for a number within)}, text {path: "text"},
//     active {path: bool (null: no such object)}, log "line part" | [...],
//     noLog "line part", analytics {member: value, ...} | [...] (some line of analytics.jsonl holds each),
//     ads {showing, paused (the game stands under an ad), interstitials, rewardedVideos (counts shown since
//       start), rewardedResult (true | false | null: no answer yet), rewardedReady, review (the dialog is open),
//       banner: each compared when given},
//     field {"Path#Type.field": value} (compared as JSON, objects member by member; for numbers, vectors
//       and colours also {"min": a, "max": b}, each a number, or an object of bounds per member:
//       {"min": {"a": 0.3}} bounds a colour's alpha; "field.member" reads a member of a record field),
//     exists {path: bool} (an object at the path, active or not),
//     container {"Path": count | ["DefinitionName", ...]} (the ProductContainerBase on the object: its item
//       count, or its items' definition names bottom to top),
//     near {"Path": {"to": [x, y, z] | "Other/Path", "within": d (default 0.5)}} (distance on the ground) }
//
// The file may be {"remoteConfig": {key: value}, "services": {...}, "steps": [...]}: remote values and service
// settings the game sees from its first frame.
//
// Exit code 0 when every expectation holds; 1 with the failing step, the expected and the actual value.
#include <functional>

#include "app/Options.h"

class GameSession;

int RunScenario(const Options& options);
// The same, then `atEnd` on the game still running after the last step (a screenshot of the scenario's end);
// its result is the exit code.
int RunScenario(const Options& options, const std::function<int(GameSession&)>& atEnd);
