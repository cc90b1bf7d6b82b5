// The HUD's save banner on the real file store: up while writes fail (with the reason), "Saving works again" for
// a few seconds once a commit succeeds, up from the first frame for a save that could not be opened, and the
// notice of a save restored from a backup.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/MainHud.h"
#include "platform/store/SqliteStore.h"
#include "support/FileSizeLimit.h"
#include "support/TestWorld.h"

namespace {

class SaveBanner : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/crudeworks-banner-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    Store::Set(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // The HUD with its banner, on a file store at `path`.
  void Make(const std::string& path) {
    auto owned = std::make_unique<SqliteStore>(path);
    store = owned.get();
    Store::Set(std::move(owned));
    GameObject* hudObj = world.Create("HUD");
    banner = world.Create("SaveBanner", hudObj);
    text = world.Create("Message", banner)->AddComponent<Text>();
    hud = hudObj->AddComponent<MainHud>();
    hud->saveBanner = banner;
    hud->saveBannerText = text;
  }

  TestWorld world;
  std::string dir;
  SqliteStore* store = nullptr;
  GameObject* banner = nullptr;
  Text* text = nullptr;
  MainHud* hud = nullptr;
};

}  // namespace

TEST_F(SaveBanner, AFailingStreakIsShownWithItsReasonAndTheRecoveryForAFewSeconds) {
  Make(dir + "/save.db");
  world.step();
  EXPECT_FALSE(banner->activeSelf());
  {
    FileSizeLimit full(64 * 1024);
    store->SetString("pad", std::string(256 * 1024, 'p'));  // a write the disk cannot take
    world.step();
    ASSERT_TRUE(banner->activeSelf());
    EXPECT_EQ(text->text.rfind("Progress is not being saved: ", 0), 0u) << text->text;
    EXPECT_NE(text->text.find(store->writeProblem()), std::string::npos);
    world.advance(10);
    EXPECT_TRUE(banner->activeSelf()) << "it stays while the streak lasts";
  }
  store->SetInt("money", 5);  // the disk takes writes again
  world.step();
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(text->text, MainHud::kSavingWorksAgain);
  world.advance(hud->recoveredBannerSeconds - 0.5);
  EXPECT_TRUE(banner->activeSelf());
  world.advance(1);
  EXPECT_FALSE(banner->activeSelf());
}

TEST_F(SaveBanner, ASaveThatCannotBeOpenedIsShownFromTheFirstFrame) {
  std::ofstream(dir + "/blocker") << "a file where the directory should be";
  Make(dir + "/blocker/save.db");
  world.step();
  ASSERT_TRUE(banner->activeSelf());
  EXPECT_NE(text->text.find("cannot be created"), std::string::npos) << text->text;
}

TEST_F(SaveBanner, ADamagedSaveRestoredFromABackupIsToldForAFewSecondsAndAFailureGoesFirst) {
  const std::string path = dir + "/save.db";
  {
    SqliteStore first(path);
    first.SetInt("money", 900);  // the quit takes the backup
  }
  std::ofstream(path, std::ios::trunc) << "flipped into nonsense";
  Make(path);
  EXPECT_EQ(store->GetInt("money", 0), 900);
  world.step();
  ASSERT_TRUE(banner->activeSelf());
  EXPECT_EQ(text->text, "The save was damaged and has been restored from a backup: less than a minute of play is lost");
  EXPECT_TRUE(store->notice().empty()) << "handed out once";
  {
    FileSizeLimit full(64 * 1024);
    store->SetString("pad", std::string(256 * 1024, 'p'));
    world.step();
    EXPECT_EQ(text->text.rfind("Progress is not being saved: ", 0), 0u) << text->text;
  }
  store->SetInt("money", 5);
  world.step();
  EXPECT_EQ(text->text, MainHud::kSavingWorksAgain);
  world.advance(hud->recoveredBannerSeconds + 0.5);
  EXPECT_TRUE(banner->activeSelf()) << "the notice's time is not over yet";
  EXPECT_NE(text->text.find("restored from a backup"), std::string::npos) << text->text;
  world.advance(hud->noticeBannerSeconds);
  EXPECT_FALSE(banner->activeSelf());
}
