// The time away: how long the player was away from the save's world time and the clock (clock faults
// included), and the guards that keep a catch-up from showing, asking or playing anything. A catch-up on the real
// level and a real save is in GameSessionTest.cpp; the comparison with a headless run and the real binary's
// path are tests/timeaway/*.py.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/TimeAway.h"
#include "core/CatchUp.h"
#include "core/GameSounds.h"
#include "core/UnlockRequests.h"
#include "support/TestWorld.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TimeAway, TheGapIsNeverNegativeNorAboveTheCap) {
  using Kind = TimeAway::Gap::Kind;
  constexpr double now = 1.8e9, cap = 7200;
  struct Case {
    const char* what;
    std::optional<double> world;
    double now, cap;
    Kind kind;
    double seconds;
  } cases[] = {
      {"nothing saved yet", std::nullopt, now, cap, Kind::None, 0},
      {"a save without a time", kNaN, now, cap, Kind::None, 0},
      {"an infinite time", kInf, now, cap, Kind::None, 0},
      {"a clock that cannot be read", now - 600, kNaN, cap, Kind::None, 0},
      {"the clock set back a second", now + 1, now, cap, Kind::Backwards, 0},
      {"the clock set back a year", now + 3.2e7, now, cap, Kind::Backwards, 0},
      {"just now", now, now, cap, Kind::Short, 0},
      {"half a minute", now - 30, now, cap, Kind::Short, 0},
      {"exactly a minute", now - 60, now, cap, Kind::Short, 0},
      {"a minute and a second", now - 61, now, cap, Kind::Away, 61},
      {"thirty minutes", now - 1800, now, cap, Kind::Away, 1800},
      {"exactly the cap", now - cap, now, cap, Kind::Away, cap},
      {"a second over the cap", now - cap - 1, now, cap, Kind::Capped, cap},
      {"the clock far ahead (ten years)", now - 3.2e8, now, cap, Kind::Capped, cap},
      {"a time from before the epoch's first day", 1, now, cap, Kind::Capped, cap},
      {"a cap of nothing", now - 1800, now, 0, Kind::Short, 0},
      {"a negative cap", now - 1800, now, -5, Kind::Short, 0},
      {"a cap that is not a number", now - 1800, now, kNaN, Kind::Short, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimeAway::Gap g = TimeAway::Measure(c.world, c.now, c.cap);
    EXPECT_EQ(g.kind, c.kind);
    EXPECT_DOUBLE_EQ(g.seconds, c.seconds);
    EXPECT_GE(g.seconds, 0);
    EXPECT_LE(g.seconds, std::max(0.0, std::isfinite(c.cap) ? c.cap : 0.0));
    if (g.seconds > 0) EXPECT_DOUBLE_EQ(g.worldFrom, c.now - g.seconds) << "the world starts the gap before now";
  }
}

class RecordingSounds : public ISoundPlayer {
 public:
  void Play(const std::string&) override { ++played; }
  void Hold(const void*, const std::string&, bool on) override { on ? ++held : ++stopped; }
  int played = 0, held = 0, stopped = 0;
};

GameObject* gRequested = nullptr;
void RecordRequest(GameObject* area) { gRequested = area; }

// Each guard, with the catch-up running and without: what would show, ask or play is dropped only while it runs.
TEST(TimeAway, WhileTheWorldCatchesUpNothingIsShownAskedOrPlayed) {
  TestWorld world;
  GameObject* area = world.Create("Area");
  RecordingSounds sounds;
  GameSounds::Install(&sounds);
  UnlockRequests::Serve(&RecordRequest);
  for (bool catchingUp : {true, false}) {
    SCOPED_TRACE(catchingUp ? "catching up" : "played");
    CatchUp::SetRunning(catchingUp);
    gRequested = nullptr;
    sounds.played = sounds.held = sounds.stopped = 0;
    GameSounds::Play("coin");
    GameSounds::Hold(area, "pump", true);
    GameSounds::Hold(area, "pump", false);
    UnlockRequests::Request(area);
    EXPECT_EQ(sounds.played, catchingUp ? 0 : 1);
    EXPECT_EQ(sounds.held, catchingUp ? 0 : 1);
    EXPECT_EQ(sounds.stopped, 1) << "a loop may always stop";
    EXPECT_EQ(gRequested, catchingUp ? nullptr : area) << "a camera flight to the area";
  }
  CatchUp::Reset();
  UnlockRequests::Reset();
  GameSounds::Install(nullptr);
}

}  // namespace
