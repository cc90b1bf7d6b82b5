/*
 * Plays the driller garage with a simulated player and clock: time advances, then the tests look
 * at the drillers, the sign's text and the stored values. The unlock flag and the countdown live
 * in the key-value store, so a test that needs a certain starting state writes them there before
 * the first frame, when the garage starts. Upgrade levels and the sign's text are checked
 * directly, without a running level.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "oil/OilWorld.h"
#include "platform/input/Input.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"

namespace {

TEST(GarageText, CountdownAsMinutesAndSecondsAndTheBuildPromptAtZero) {
  struct Case {
    int seconds;
    const char* text;
  };
  // Minutes and seconds are padded to two digits, so 125 s is 2 * 60 + 5 and reads 02:05. Zero and
  // anything below it give the build prompt instead of a negative time.
  for (Case c : {Case{125, "02:05"}, Case{45, "00:45"}, Case{20, "00:20"}, Case{600, "10:00"}, Case{0, "Build\nDriller"},
                 Case{-3, "Build\nDriller"}}) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(DrillerGarage::TimerText(c.seconds), c.text);
  }
}

// Each time step is below the 20 s base: buying one never makes drillers come slower.
TEST(GarageUpgrades, LevelsOneToThreeSetOilAndProductionTimeOthersChangeNothing) {
  OilWorld w;
  DrillerGarage* g = w.MakeGarage();
  struct Case {
    int level;
    float oil;
    int time;
  };
  // The cases share one garage and run in this order. Level 4 sets nothing, so it still shows the
  // 400 and 8 left by level 3, and level 0 shows the defaults.
  for (Case c : {Case{0, 100, 20}, Case{1, 200, 16}, Case{2, 300, 12}, Case{3, 400, 8}, Case{4, 400, 8}}) {
    SCOPED_TRACE(c.level);
    g->SetOilAmount(c.level);
    g->SetDrillerProductionTime(c.level);
    EXPECT_FLOAT_EQ(g->oilAmountForDriller, c.oil);
    EXPECT_EQ(g->drillerProductionTime, c.time);
  }
}

class Garage : public ::testing::Test {
 protected:
  void SetUp() override {
    w.MakeField(0);
    w.MakeTank(6);
    g = w.MakeGarage();
    pad = w.world.Create("Pad", g->gameObject());
    g->unlockGameobject = pad;
    ring = w.world.Create("Ring", pad)->AddComponent<Image>();
    ring->fillAmount = 0;
    g->progressImage = ring;
    auto* trigger = g->gameObject()->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {3, 2, 3};
  }
  std::string Sign() const { return g->timerText->text; }
  void StandOnThePad() {
    w.player->transform()->setPosition(g->transform()->position());
    // The body is moved along with the transform, so that physics and the scene agree on where the
    // player stands.
    w.player->rbody->setPosition(g->transform()->position());
  }

  OilWorld w;
  DrillerGarage* g = nullptr;
  GameObject* pad = nullptr;
  Image* ring = nullptr;
};

TEST_F(Garage, LockedItHidesThePadAndIgnoresThePlayer) {
  w.world.step(2);
  EXPECT_FALSE(pad->activeSelf());
  StandOnThePad();
  // Two seconds is longer than the stand that brings a driller in an unlocked garage, so the lock
  // is what keeps the list empty.
  w.world.advance(2);
  EXPECT_TRUE(w.Drillers().empty());
  g->Unlock();
  EXPECT_TRUE(pad->activeSelf());
  EXPECT_EQ(w.world.store().GetInt("Garage_unlocked"), 1);
}

TEST_F(Garage, StandingStillASecondOnThePadBringsADrillerAndStartsTheCountdown) {
  // Written before the first frame, so the garage already starts unlocked.
  w.world.store().SetInt("Garage_unlocked", 1);
  w.world.step(2);
  EXPECT_EQ(Sign(), "Build\nDriller");
  StandOnThePad();
  w.world.advance(0.5);
  EXPECT_TRUE(w.Drillers().empty());
  // 0.5 + 0.7 s passes the one second of standing that the first check fell short of.
  w.world.advance(0.7);
  ASSERT_EQ(w.Drillers().size(), 1u);
  EXPECT_EQ(w.world.store().GetInt("Garage_timer"), 20);
  EXPECT_EQ(GameManager::TotalDrillersBought(), 0);  // a free driller is not bought
  w.world.advance(1.0);
  EXPECT_EQ(Sign(), "00:19");
  // During the countdown (no video ready, so no badge) the pad does nothing more.
  w.Drillers()[0]->Construct();
  w.world.advance(5);
  EXPECT_EQ(w.Drillers().size(), 1u);
  // 1 + 5 + 15 s have passed since the driller came, more than the 20 s countdown, so the prompt
  // is back.
  w.world.advance(15);
  EXPECT_EQ(Sign(), "Build\nDriller");
}

TEST_F(Garage, TheCountdownPausesWithMoreDrillersAliveThanAllowed) {
  w.world.store().SetInt("Garage_unlocked", 1);
  w.world.store().SetInt("Garage_timer", 10);
  // Six is over the limit and five, set further down, is not: the countdown stops only above five.
  g->activeDrillerCount = 6;
  w.world.step(2);
  EXPECT_EQ(Sign(), "00:10");
  w.world.advance(3);
  EXPECT_EQ(w.world.store().GetInt("Garage_timer"), 10);
  g->activeDrillerCount = 5;
  w.world.advance(3.3);  // seen within 0.2 s, then a second per step
  EXPECT_EQ(w.world.store().GetInt("Garage_timer"), 7);
  EXPECT_EQ(Sign(), "00:07");
}

TEST_F(Garage, ItsConstructorBuildsTheHallUnderTheGarageAndUnlocksIt) {
  g->unlockWhenBuilt = true;
  GameObject* c = w.world.Create("DrillerGarage", g->gameObject());
  auto* constructor = c->AddComponent<DrillerConstructor>();
  constructor->constructionPrefab.name = "buildings/DrillerGarage";
  w.world.step(2);
  constructor->Init(nullptr);
  // The constructor is a child of the garage's object and finds the garage by itself; nothing here
  // hands it over.
  EXPECT_EQ(constructor->drillerGarage.get(), g);
  constructor->Build(true);
  EXPECT_TRUE(constructor->isBuilt());
  EXPECT_EQ(w.world.store().GetInt("Garage_unlocked"), 1);
  EXPECT_TRUE(pad->activeSelf());
  EXPECT_TRUE(w.player->gameObject()->activeSelf());
  // Counting the garage's direct children that are buildings catches a hall that is missing as
  // well as one built twice.
  int halls = 0;
  for (int i = 0; i < g->transform()->childCount(); ++i)
    halls += g->transform()->GetChild(i)->gameObject()->GetComponent<Velmor::Engines::Dravik::Base::BuildingBase>() != nullptr;
  EXPECT_EQ(halls, 1);
}

}  // namespace
