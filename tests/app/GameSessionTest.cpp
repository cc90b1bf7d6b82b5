// A game session on a data directory: one game per directory, and a run that ends before its first frame keeps
// the saved position.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/GameSession.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/settings/Settings.h"
#include "framework/base/actors/Player.h"

using Velmor::Engines::Dravik::Base::Player;

namespace {

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/crudeworks-session-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    options.dataDir = tmpl;
    options.headless = true;
    listener = Log::AddListener([this](LogLevel, const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override {
    Log::RemoveListener(listener);
    Store::Set(nullptr);
    std::error_code ec;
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
