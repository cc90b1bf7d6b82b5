// A game session on a data directory: one game per directory, a run that ends before its first frame keeps
// the saved position, and the time away caught up before the first frame (docs/time-away.md).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/GameSession.h"
#include "core/CatchUp.h"
#include "core/GameManager.h"
#include "core/Lazy.h"
#include "platform/physics/Colliders.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/settings/Settings.h"
#include "framework/base/actors/Player.h"

using Velmor::Engines::Dravik::Base::Player;

namespace {

// Each test gets its own new directory, so the lock and the saves of one test cannot reach the
// next. The log is collected from before the first session starts, because the refusal to start is
// checked by its message.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/crudeworks-session-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    options.dataDir = tmpl;
    options.headless = true;
    listener = Log::AddListener([this](LogLevel, const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override {
    // The listener captures this and appends to lines, so it has to go before the fixture does.
    Log::RemoveListener(listener);
    Store::Set(nullptr);
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing out of the
    // teardown.
    std::filesystem::remove_all(options.dataDir, ec);
  }
  bool Logged(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  Options options;
  std::vector<std::string> lines;
  int listener = 0;
};

}  // namespace

TEST_F(Session, ASecondGameOnTheSameDataDirectoryDoesNotStart) {
  {
    GameSession first(options);
    ASSERT_TRUE(first.Start());
    first.Frame(1.0f / 60);
    // 777 marks the first game's store: had the second session put its own store in place, the
    // read below could fall back to the default 0.
    Store::Get().SetInt("money", 777);

    GameSession second(options);
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(second.running());
    EXPECT_TRUE(Logged("another game is running on the data directory " + options.dataDir)) << "the message names it";
    EXPECT_EQ(Store::Get().GetInt("money", 0), 777) << "the first game's store is untouched";

    ASSERT_TRUE(first.Restart()) << "a restart keeps its own lock";
    EXPECT_EQ(Store::Get().GetInt("money", 0), 777);
  }
  GameSession after(options);
  EXPECT_TRUE(after.Start()) << "the lock ends with the game";
}

TEST_F(Session, AGameThatEndsBeforeItsFirstFrameKeepsTheSavedPosition) {
  const std::string saved = "{\"x\":3,\"y\":0,\"z\":4}";
  {
    GameSession game(options);
    ASSERT_TRUE(game.Start());
    Store::Get().SetString(Player::kPositionKey, saved);
  }
  // Both rounds use the same directory, so the second also depends on the first having left the
  // position alone.
  for (bool focusLoss : {true, false}) {
    SCOPED_TRACE(focusLoss ? "focus lost before the first frame" : "quit before the first frame (--seconds 0)");
    GameSession game(options);
    ASSERT_TRUE(game.Start());
    if (focusLoss) game.SetFocus(false);
    game.Quit();
    EXPECT_EQ(Store::Get().GetString(Player::kPositionKey, ""), saved);
  }
  GameSession game(options);
  ASSERT_TRUE(game.Start());
  for (int i = 0; i < 5; ++i) game.Frame(1.0f / 60);
  game.Quit();
  EXPECT_NE(Store::Get().GetString(Player::kPositionKey, ""), saved) << "after a frame the position is the player's";
}

// "Reset progress": the save is erased and a new game starts on the same directory (the lock kept); the
// settings file beside the save stays as it was, and the next start finds the new game and the same settings.
TEST_F(Session, ErasingProgressStartsANewGameAndKeepsTheSettings) {
  constexpr FloatSetting kZoom{"cameraZoom", 1.0f, 0.1f, 10.0f};
  {
    GameSession game(options);
    ASSERT_TRUE(game.Start());
    for (int i = 0; i < 5; ++i) game.Frame(1.0f / 60);
    Store::Get().SetInt("money", 777);
    Store::Get().SetString(Player::kPositionKey, "{\"x\":3,\"y\":0,\"z\":4}");
    Settings::Set(kZoom, 1.3f);
    ASSERT_TRUE(game.EraseProgress());
    ASSERT_TRUE(game.running());
    EXPECT_EQ(Store::Get().GetInt("money", 400), 400) << "the start money again";
    EXPECT_NE(Store::Get().GetString(Player::kPositionKey, ""), "{\"x\":3,\"y\":0,\"z\":4}");
    EXPECT_FLOAT_EQ(Settings::Get(kZoom), 1.3f);
    for (int i = 0; i < 5; ++i) game.Frame(1.0f / 60);
  }

  GameSession later(options);
  ASSERT_TRUE(later.Start());
  EXPECT_EQ(Store::Get().GetInt("money", 400), 400);
  EXPECT_FLOAT_EQ(Settings::Get(kZoom), 1.3f) << "read back from " << Settings::path();
  later.Quit();
  Settings::Close();
}

// A real save, last played ten minutes ago (its world time moved back): the catch-up runs before the first
// frame with the player out of the world, asks for no ad, counts no minute played, leaves the device clock
// where it was and ends with the world at the clock's time; then the game is played as usual.
TEST_F(Session, TenMinutesAwayAreCaughtUpWithoutCountingAsPlay) {
  {
    GameSession first(options);
    ASSERT_TRUE(first.Start());
    for (int i = 0; i < 5; ++i) first.Frame(1.0f / 60);
    EXPECT_FALSE(first.timeAway().pending()) << "a new game has no time away";
    TimeAway::WriteWorldTime(TimeAway::WallNow() - 600);
    first.Quit();
    TimeAway::WriteWorldTime(TimeAway::WallNow() - 600);  // the quit wrote the clock's time
  }
  GameSession game(options);
  ASSERT_TRUE(game.Start());
  TimeAway& away = game.timeAway();
  ASSERT_TRUE(away.pending());
  EXPECT_NEAR(away.seconds(), 600, 1.0) /* the wall time the start took */;
  int minutes = GameManager::SessionMinutes();
  double clock = game.deviceClock();
  double worldFrom = *TimeAway::ReadWorldTime();
  EXPECT_NEAR(worldFrom, TimeAway::WallNow() - 600, 5) << "written at the start: the world starts from there";

  int steps = 0;
  bool collidersOff = false;
  while (!away.Step(game, 0.05)) {
    ++steps;
    EXPECT_FALSE(CatchUp::running()) << "only around the catch-up's own frames";
    if (auto* player = Lazy::player.get())
      for (Collider* c : player->GetComponentsInChildren<Collider>(true)) collidersOff |= !c->enabled();
    double stored = *TimeAway::ReadWorldTime();
    EXPECT_GE(stored, worldFrom);
    EXPECT_LE(stored, worldFrom + away.progress() * away.seconds() + 1e-3) << "never ahead of the frames run";
  }
  ASSERT_TRUE(away.summary().has_value());
  EXPECT_NEAR(away.summary()->seconds, 600, 1.0) /* the wall time the start took */;
  EXPECT_DOUBLE_EQ(away.progress(), 1);
  EXPECT_FALSE(away.running());
  EXPECT_EQ(GameManager::SessionMinutes(), minutes) << "ten minutes away are no minutes played";
  EXPECT_FALSE(Logged("[ANALYTICS] Session time"));
  EXPECT_FALSE(Logged("[VELMOR][ADS] Interstitial"));
  EXPECT_DOUBLE_EQ(game.deviceClock(), clock) << "the device clock (ads, dialogs) does not see the catch-up";
  EXPECT_NEAR(*TimeAway::ReadWorldTime(), TimeAway::WallNow(), 1) << "caught up: the world goes on from the clock";
  EXPECT_NEAR(CatchUp::seconds(), 600, 1.0) /* the wall time the start took */ << "what the ad rules take off their time since the start";
  if (steps > 0 && Lazy::player) EXPECT_TRUE(collidersOff) << "the player is out of the world while it runs";
  ASSERT_NE(Lazy::player.get(), nullptr);
  for (Collider* c : Lazy::player->GetComponentsInChildren<Collider>(true))
    EXPECT_TRUE(c->enabled()) << "back in the world: " << c->gameObject()->path();

  // Played time counts again (the check above could fail).
  for (int i = 0; i < 61 * 60; ++i) game.Frame(1.0f / 60);
  EXPECT_EQ(GameManager::SessionMinutes(), minutes + 1);
  EXPECT_DOUBLE_EQ(game.deviceClock(), clock + 61 * 60 * static_cast<double>(1.0f / 60));
  game.Quit();
  EXPECT_NEAR(*TimeAway::ReadWorldTime(), TimeAway::WallNow(), 5) << "the quit says when the world was left";
}

// The world's time travels with every commit that changes something, so a save never holds a world newer or
// older than its time says; a frame that changes nothing commits nothing, the time included.
TEST_F(Session, TheWorldTimeIsWrittenWithEveryCommitThatChangesSomething) {
  GameSession game(options);
  ASSERT_TRUE(game.Start());
  game.Frame(1.0f / 60);
  TimeAway::WriteWorldTime(1000);
  Store::Get().Commit();
  game.Frame(1.0f / 60);
  EXPECT_DOUBLE_EQ(*TimeAway::ReadWorldTime(), 1000) << "nothing changed, nothing written";
  {
    StoreBatch batch;
    Store::Get().SetInt("money", 12345);
  }
  EXPECT_NEAR(*TimeAway::ReadWorldTime(), TimeAway::WallNow(), 5) << "written with the change";
  game.Quit();
}
