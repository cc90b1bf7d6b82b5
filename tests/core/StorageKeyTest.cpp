/*
 * Checks how a storable component's storage key is put together from building and object names,
 * and when stored state is loaded. Saver counts its Load calls. One test reads keys across renames
 * and an explicit override; the other runs frames and compares a permanent component with an
 * ordinary one.
 */
#include <gtest/gtest.h>

#include "framework/base/buildings/StorableBehaviour.h"
#include "support/TestWorld.h"

using namespace Velmor::Engines::Dravik::Base;

namespace {
class Saver : public StorableBehaviour {
  REFLECT(Saver, StorableBehaviour)
 public:
  int loads = 0;
  void Load() override { ++loads; }
};
}  // namespace
REGISTER_TYPE(Saver) {}

TEST(StorageKey, BuildingPathNamesJoinedAndFixedAtFirstRead) {
  TestWorld world;
  GameObject* r = world.Create("R");
  GameObject* b = world.Create("B", r);
  GameObject* c = world.Create("C", b);
  r->AddComponent<BuildingBase>();
  b->AddComponent<BuildingBase>()->owner = r->GetComponent<BuildingBase>();
  auto* saver = c->AddComponent<Saver>();
  EXPECT_EQ(b->GetComponent<BuildingBase>()->storageKey(), "R_B");
  EXPECT_EQ(saver->storageKey(), "R_B_C");
  c->name = "Renamed";
  // The first read above fixed this key, so the new name comes too late to change it.
  EXPECT_EQ(saver->storageKey(), "R_B_C");
  r->name = "R2";  // a building's key is recomputed on every read
  EXPECT_EQ(b->GetComponent<BuildingBase>()->storageKey(), "R2_B");

  auto* lone = world.Create("Lone")->AddComponent<Saver>();
  EXPECT_EQ(lone->storageKey(), "Lone");
  lone->setStorageKey("Explicit");
  EXPECT_EQ(lone->storageKey(), "Explicit");
}

TEST(StorageKey, OnlyPermanentComponentsLoadOnceAtStart) {
  TestWorld world;
  auto* kept = world.Create("Kept")->AddComponent<Saver>();
  kept->isPermanent = true;
  auto* passing = world.Create("Passing")->AddComponent<Saver>();
  // Adding the component loads nothing yet; the count rises during the steps below.
  EXPECT_EQ(kept->loads, 0);
  world.step(3);
  EXPECT_EQ(kept->loads, 1);
  EXPECT_EQ(passing->loads, 0);
}
