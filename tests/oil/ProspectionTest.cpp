/*
 * Checks the prospection centre, whose coroutine takes the joystick from the player, turns a radar
 * sweep and adds holes until the field has maxPetrolHole of them. Most sweep tests start that
 * coroutine directly and then advance the clock through its phases: about 2 s of lead-in, 10 s of
 * sweep and a short ending. The field has to exist before the centre starts, since the centre aims
 * at it. The last test covers the standing-still ring on its own, without a centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "oil/OilWorld.h"
#include "oil/ProspectionCenter.h"
#include "oil/StandStillRing.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/json/FieldJson.h"
#include "platform/ui/Image.h"
#include "support/Expect.h"

namespace {

class Prospection : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::SetSeed(11);
    w.MakeField(0, {10, 0, -100});
    GameObject* g = w.world.Create("Prospection", w.shopObject);
    // Inactive until each reference is set, so start-up does not run on a half-built centre.
    g->SetActive(false);
    g->transform()->setPosition({40, 0, -100});
    center = g->AddComponent<ProspectionCenter>();
    center->maxPetrolHole = 5;
    center->prospectionPoint = w.world.Create("Aim", g)->transform();
    center->animator = g->AddComponent<Animator>();
    center->progressImage = w.world.Create("Ring", g)->AddComponent<Image>();
    center->progressImage->fillAmount = 0;
    center->adImage = w.world.Create("Badge", g)->AddComponent<Image>();
    // The sweep image needs a parent of its own, because the radar is hidden by switching that
    // parent off.
    GameObject* panel = w.world.Create("Radar", g);
    center->radarImage = w.world.Create("Sweep", panel)->AddComponent<Image>();
    center->radarImage->fillAmount = 0;
    GameObject* shot = w.world.Create("Shot", g);
    shot->SetActive(false);
    center->vcam = shot->AddComponent<VirtualCamera>();
    g->SetActive(true);
    w.world.step();
  }
  int Holes() { return static_cast<int>(w.world.scene->FindObjectsOfType<PetrolHole>().size()); }
  // The angle of each hole round the field's centre, in whole degrees.
  std::set<int> HoleAngles() {
    std::set<int> out;
    for (PetrolHole* h : w.world.scene->FindObjectsOfType<PetrolHole>()) {
      Vec3 p = h->transform()->localPosition();
      // Measured from +z towards +x: a hole at (1, 0, 0) gives 90, and one at (-1, 0, 0) gives
      // -90, which becomes 270.
      float a = std::atan2(p.x, p.z) * 180.0f / 3.14159265f;
      // The remainder folds 359.7, which rounds to 360, back to 0, so one direction is not counted
      // as two.
      out.insert(static_cast<int>(std::lround(a < 0 ? a + 360 : a)) % 360);
    }
    return out;
  }
  // Goes past the pad, the ring and the video, straight to the sweep.
  void Prospect() { center->StartCoroutine(center->ProspectCR()); }

  OilWorld w;
  ProspectionCenter* center = nullptr;
};

TEST_F(Prospection, StartsWaitingForAVideoWithTheRadarHiddenAndTheAimOnTheField) {
  EXPECT_FLOAT_EQ(center->adImage->color.a, 0.5f);
  EXPECT_FALSE(center->radarImage->transform()->parent()->gameObject()->activeSelf());
  ExpectNear(center->prospectionPoint->position(), {10, 0, -100});
}

// The player stands on the pad for 2 s, yet no interaction begins, so the ring stays empty.
TEST_F(Prospection, WithoutAReadyVideoThePadIgnoresThePlayer) {
  GameObject* g = center->gameObject();
  g->AddComponent<BoxCollider>()->isTrigger = true;
  w.player->transform()->setPosition({40, 0, -100});
  w.world.advance(2);
  EXPECT_FALSE(center->interactCoroutine.isRunning());
  EXPECT_FLOAT_EQ(center->progressImage->fillAmount, 0);
}

// The two holes placed beforehand count towards the limit of 5, so the sweep adds three. The name
// counter ends at 3 because the given names do not move it.
TEST_F(Prospection, ASweepRevealsHolesOneByOneUntilTheFieldIsFull) {
  w.AddHole("PetrolHole_40", {0, -0.5f, 5});
  w.AddHole("PetrolHole_41", {0, -0.5f, -5});
  Prospect();
  w.world.step();
  EXPECT_FALSE(w.player->isJoystickEnabled);
  EXPECT_TRUE(center->isActivated);
  EXPECT_TRUE(center->vcam->gameObject()->activeSelf());
  EXPECT_EQ(center->animator->TriggerCount("DoAction"), 1);
  w.world.advance(2.0 + 5.0);
  int halfway = Holes();
  w.world.advance(5.5);
  EXPECT_EQ(Holes(), 5);
  EXPECT_LE(halfway, 5);
  EXPECT_EQ(w.world.store().GetInt(PetrolHolesArea::kNameCounterKey), 3);
  PetrolAreaHolder saved;
  ASSERT_TRUE(RecordFromJsonText(saved, w.world.store().GetString(PetrolHolesArea::kAreaKey)));
  EXPECT_EQ(saved.names.size(), 5u);
  w.world.advance(1.5);
  EXPECT_FALSE(center->isActivated);
  EXPECT_TRUE(w.player->isJoystickEnabled);
  EXPECT_FALSE(center->vcam->gameObject()->activeSelf());
  EXPECT_EQ(center->animator->TriggerCount("DoAction"), 2);
  EXPECT_FLOAT_EQ(center->adImage->color.a, 0.5f);
}

// Six holes are already over the limit of 5. None is added or removed, and the sweep is still
// active at 12.5 s and over by 13.5 s.
TEST_F(Prospection, AFullFieldStillRunsTheWholeSweepButGetsNoHoles) {
  for (int i = 0; i < 6; ++i) w.AddHole("PetrolHole_" + std::to_string(50 + i), {static_cast<float>(i), -0.5f, 3});
  Prospect();
  w.world.advance(12.5);
  EXPECT_TRUE(center->isActivated);
  EXPECT_EQ(Holes(), 6);
  w.world.advance(1.0);
  EXPECT_FALSE(center->isActivated);
}

// A second prospection sweeps from an empty radar again, so its holes come up round the field and not all at
// the end of the turn.
TEST_F(Prospection, ASecondProspectionSweepsFromAnEmptyRadar) {
  Prospect();
  w.world.advance(14);
  ASSERT_FALSE(center->isActivated);
  ASSERT_FLOAT_EQ(center->radarImage->fillAmount, 1);
  // Empties the field, as the five holes of the first sweep would leave no room for new ones.
  for (PetrolHole* h : w.world.scene->FindObjectsOfType<PetrolHole>()) h->Finish();
  w.world.step();
  ASSERT_EQ(Holes(), 0);
  Prospect();
  // The lead-in plus 9 of the 10 s of sweep, so the turn is not finished yet.
  w.world.advance(2.0 + 9.0);
  EXPECT_GT(Holes(), 0) << "holes show while the sweep turns";
  w.world.advance(3.0);
  EXPECT_EQ(Holes(), 5);
  // Holes made at a full radar would share one direction; asking for three of five leaves room for
  // angles that happen to coincide.
  EXPECT_GE(HoleAngles().size(), 3u) << "new holes lie at the sweep's angles, not all at its end";
}

// Traced: 0.6 standing, 0.6 - 0.25 = 0.35 walking, then 0.85 is not yet full, and 0.85 + 0.2 is
// capped at 1 and returns true.
TEST(StandStillRingTest, FillsStandingStillAndDrainsWalkingAtTheSameRate) {
  OilWorld w;
  GameObject* g = w.world.Create("Ring");
  Image* ring = g->AddComponent<Image>();
  ring->fillAmount = 0;
  Input::SetJoystick({0, 0});
  EXPECT_FALSE(StandStillRing::Step(ring, 0.6f));
  EXPECT_FLOAT_EQ(ring->fillAmount, 0.6f);
  Input::SetJoystick({1, 0});
  w.world.step();
  StandStillRing::Step(ring, 0.25f);
  EXPECT_FLOAT_EQ(ring->fillAmount, 0.35f);
  Input::SetJoystick({0, 0});
  w.world.step();
  EXPECT_FALSE(StandStillRing::Step(ring, 0.5f));
  EXPECT_TRUE(StandStillRing::Step(ring, 0.2f));
  EXPECT_FLOAT_EQ(ring->fillAmount, 1.0f);
}

}  // namespace
