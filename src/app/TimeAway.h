#pragma once
// Time away: the world goes on while the game is closed. The save keeps the wall-clock time its world has
// reached ("world-time", written with every commit that changes anything, at focus loss and at quit). At the
// next start, before the first frame, the game runs the level for the time since then, capped (2 h by
// default): the same 1/60 s frames and rules as any headless run, with nobody there (the player's colliders
// are off, so it stands where it was, touches no zone and keeps its stack; core/CatchUp.h lists what else
// waits). Then a welcome-back summary says what the crews and machines did. docs/time-away.md has the rules.
//
//   TimeAway& away = session.timeAway();     // planned by GameSession::Start
//   while (!away.Step(session, 0.03)) Draw(away.progress());
//   Show(away.summary());
//
// Clock faults: a clock set backwards gives nothing (the world's time starts again from the clock); a clock far
// ahead is capped, and the time beyond the cap is dropped for good; the world's time only moves with the frames
// that are committed, so a kill during the catch-up loses nothing and the next start counts no time twice.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ProgressReport.h"
#include "platform/object/Object.h"
#include "platform/settings/Settings.h"

class GameSession;
class Collider;
class MoneyStackerGeneric;
class OutputMachine;

// What happened while the player was away.
struct TimeAwaySummary {
  double seconds = 0;     // game seconds caught up
  long moneyIntoPiles = 0;
  int carsServed = 0;
  int barrelsFilled = 0;
  // The console's line (headless) and the log's.
  std::string Text() const;
};

class TimeAway {
 public:
  static constexpr BoolSetting kEnabledSetting{"timeAway", true};
  // The longest time away that is caught up, in minutes: the catch-up runs before the first frame.
  static constexpr FloatSetting kMaxMinutesSetting{"timeAwayMaxMinutes", 120, 0, 120};
  // The welcome-back panel offers to double the money for a rewarded video.
  static constexpr BoolSetting kDoubleOfferSetting{"timeAwayDoubleOffer", false};
  // Shorter absences are not worth a catch-up (a restart, a crash and a quick start again).
  static constexpr double kMinimumSeconds = 60;

  // How long the player was away, from the world's stored time, the clock now and the cap (seconds).
  struct Gap {
    enum class Kind { None, Short, Backwards, Away, Capped };
    Kind kind = Kind::None;
    double seconds = 0;    // to catch up: 0, or from kMinimumSeconds to the cap
    double worldFrom = 0;  // the world's time the catch-up starts from (now - seconds)
  };
  static Gap Measure(std::optional<double> worldTime, double now, double cap);

  // The stored world time, seconds since the epoch as text; none when missing or damaged (the damage is logged).
  static constexpr const char* kWorldTimeKey = "world-time";
  static std::optional<double> ReadWorldTime();
  static void WriteWorldTime(double wallSeconds);
  static double WallNow();

  // At start, once the store is open and before the level loads. Whether it applies: the setting, unless
  // --no-time-away or --time-away S (a gap of S seconds, as if the world's time were S seconds ago); off for
  // scenarios, the bot, screenshots and the dumps unless they pass --time-away.
  void Plan(const Options& options);
  // Frames are still to run (the first one not yet shown).
  bool pending() const { return frames_ > done_; }
  // Runs catch-up frames for about `wallBudget` seconds; true once caught up (at once when nothing is pending).
  // The first call takes the player out of the world, the last puts it back.
  bool Step(GameSession& session, double wallBudget);
  // Runs the whole catch-up with a line on the console every few seconds and the summary at the end.
  void RunOnConsole(GameSession& session);
  // 0..1 of the frames run.
  double progress() const { return frames_ > 0 ? static_cast<double>(done_) / frames_ : 1; }
  double seconds() const { return seconds_; }
  // The time the world has reached: the catch-up's while it runs, the wall clock otherwise.
  double worldTime() const;
  bool running() const { return running_; }
  // Set once a catch-up has ended.
  const std::optional<TimeAwaySummary>& summary() const { return summary_; }
  // The welcome-back's offer: puts what each pile earned into it once more. Once per catch-up.
  bool offerDouble() const;
  void Double();
  void Dismiss() { summary_.reset(); }

 private:
  void Begin();
  // Piles and output machines are counted from the frame they are first seen in (built ones appear at the
  // first frame's Start).
  void Watch();
  void End();

  long frames_ = 0, done_ = 0;
  double seconds_ = 0, worldFrom_ = 0;
  bool running_ = false, begun_ = false, doubled_ = false;
  std::optional<TimeAwaySummary> summary_;
  std::vector<Ref<Collider>> playerColliders_;
  // Each pile's money and each output machine's full barrels when first seen.
  std::map<const void*, std::pair<Ref<MoneyStackerGeneric>, int>> piles_;
  std::map<const void*, std::pair<Ref<OutputMachine>, int>> machines_;
  std::map<const void*, int> earned_;  // by pile
  RunStats stats_;  // the cars served
};
