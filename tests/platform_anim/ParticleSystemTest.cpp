/*
 * Checks when a particle system plays, emits and empties by stepping a scene in fixed frames. The
 * fixture resets the shared clock before each test, then Run advances the scene. Expected counts
 * follow from emission rate times elapsed time, less the particles whose lifetime has passed.
 */
#include <gtest/gtest.h>

#include "platform/anim/ParticleSystem.h"
#include "platform/time/Time.h"

namespace {
class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so 0.875 seconds gives 7 frames.
    for (int i = 0, n = static_cast<int>(seconds / 0.125f + 0.5f); i < n; ++i) scene.Frame(0.125f);
  }
  Scene scene;
};
}  // namespace

TEST_F(ParticleSystemTest, OneShotStopsAfterItsDurationAndParticlesDieOut) {
  // Created inactive so that the fields below are set before activation starts playback.
  GameObject* g = scene.CreateGameObject("Spill", nullptr, false);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->duration = 1;
  ps->emissionRate = 8;
  ps->startLifetime = 0.5f;
  scene.Attach(g, nullptr);  // playOnAwake: plays on activation
  EXPECT_TRUE(ps->isPlaying());
  Run(0.875f);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GT(ps->particleCount(), 0);
  Run(0.125f);
  EXPECT_FALSE(ps->isPlaying());
  Run(0.5f);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayStopClearAndReplayOnActivation) {
  GameObject* g = scene.CreateGameObject("Drip");
  auto* ps = g->AddComponent<ParticleSystem>();  // added to an active object: already playing
  ps->emissionRate = 4;
  ps->startLifetime = 10;
  Run(2);
  EXPECT_TRUE(ps->isPlaying());  // looping
  // 4 per second for 2 seconds; the 10 second lifetime means none has died yet.
  EXPECT_EQ(ps->particleCount(), 8);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  Run(1);
  EXPECT_EQ(ps->particleCount(), 8);  // stopped systems keep their particles until they die
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  Run(0.5f);
  EXPECT_EQ(ps->particleCount(), 2);
  g->SetActive(false);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  g->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());

  GameObject* planeObj = scene.CreateGameObject("OilDripPlane");
  ps->collisionPlane = planeObj->transform();
  scene.Destroy(planeObj);
  // Destruction takes effect at the end of a frame, so one must run before the check.
  Run(0.125f);
  EXPECT_FALSE(ps->collisionPlane);  // a destroyed plane reads as none
}
