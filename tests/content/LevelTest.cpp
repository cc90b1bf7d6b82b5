// Checks on the real level and content: everything the level names exists and loads cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "framework/base/buildings/StorableBehaviour.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "logistics/CraneArea.h"
#include "oil/PetrolHole.h"
#include "station/Pump.h"
#include "station/PumpTrigger.h"
#include "platform/physics/Colliders.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneFile.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using Velmor::Engines::Dravik::Base::StorableBehaviour;

namespace {
// The real level with these constructions built (their pay zones paid in the save), half a second after its load.
bool LoadBuilt(TestWorld& world, std::initializer_list<const char*> built) {
  for (const char* c : built) world.store().SetInt(std::string("OilShop_") + c + "_interactor_money", 0);
  std::vector<std::string> problems;
  if (!LoadSceneFile(*world.scene, Resources::ContentRoot() + "/scenes/oil.scene.json", &problems)) return false;
  world.advance(0.5f);
  return true;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}
}  // namespace

// Petrol holes are scattered anywhere within the field's radius, and a rig stands on its hole: the whole disc
// (plus half a rig) must keep clear of every construction site, every pay zone and the forklift's way from its
// approach point north into an output stack, or a new game may put a hole under the robotic arm or an output
// machine, where no driller can stand.
TEST(Level, TheOilFieldKeepsClearOfSitesPayZonesAndTheForkliftsWay) {
  TestWorld world;
  // The first road built, so that the output machines stand with their forklift approach points.
  ASSERT_TRUE(LoadBuilt(world, {"BarrelStorage", "DropShelf", "RoboticArm", "OutputMachine_1", "ForkliftPad", "Pump_2",
                                "Pump_3", "OutputMachine_2"}));
  auto fields = world.scene->FindObjectsOfType<PetrolHolesArea>(true);
  ASSERT_EQ(fields.size(), 1u);
  const Vec3 centre = fields[0]->transform()->position();
  const float reach = fields[0]->maxDistanceFromCenter + 1.5f;  // half a rig's footprint

  struct Box {
    std::string what;
    float minX, maxX, minZ, maxZ;
  };
  std::vector<Box> boxes;
  // The ground rectangle of `local` box (centre, size) on transform t, as an axis-aligned box.
  auto add = [&boxes](const std::string& what, Transform* t, Vec3 c, Vec3 size) {
    Box b{what, 1e9f, -1e9f, 1e9f, -1e9f};
    for (float sx : {-0.5f, 0.5f})
      for (float sz : {-0.5f, 0.5f}) {
        Vec3 p = t->TransformPoint({c.x + sx * size.x, c.y, c.z + sz * size.z});
        b.minX = std::min(b.minX, p.x), b.maxX = std::max(b.maxX, p.x);
        b.minZ = std::min(b.minZ, p.z), b.maxZ = std::max(b.maxZ, p.z);
      }
    boxes.push_back(b);
  };
  for (BoxCollider* c : world.scene->FindObjectsOfType<BoxCollider>(true)) {
    const std::string& name = c->gameObject()->name;
    if (c->isTrigger && name.ends_with("_interactor")) add(c->gameObject()->path(), c->transform(), c->center, c->size);
  }
  for (Transform* t : world.scene->FindObjectsOfType<Transform>(true)) {
    GameObject* g = t->gameObject();
    Transform* parent = t->parent();
    if (g->name == "Floor" && parent && parent->gameObject()->name == "Site")
      add(g->path(), t, {0, 0, 0}, {1, 1, 1});  // the floor is a unit box scaled to the footprint
    if (g->name == "ForkliftApproach" && parent) {
      // From the approach point north to the machine: the forklift's width either side.
      Vec3 from = t->position(), to = parent->position();
      boxes.push_back({g->path(), std::min(from.x, to.x) - 1.5f, std::max(from.x, to.x) + 1.5f, std::min(from.z, to.z),
                       std::max(from.z, to.z)});
    }
  }
  ASSERT_GT(boxes.size(), 10u);
  ASSERT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [](const Box& b) { return b.what.find("ForkliftApproach") != std::string::npos; }),
            2);
  for (const Box& b : boxes) {
    float dx = std::max({b.minX - centre.x, 0.0f, centre.x - b.maxX});
    float dz = std::max({b.minZ - centre.z, 0.0f, centre.z - b.maxZ});
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), reach)
        << b.what << " (x " << b.minX << ".." << b.maxX << ", z " << b.minZ << ".." << b.maxZ
        << ") lies where the oil field can put a hole";
  }
}

TEST(Level, LoadsWithoutProblemsAndEveryStorageKeyIsOwnedOnce) {
  TestWorld world;
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadSceneFile(*world.scene, Resources::ContentRoot() + "/scenes/oil.scene.json", &problems));
  EXPECT_TRUE(problems.empty()) << Join(problems);
  world.advance(2);  // let the load cascade settle

  std::map<std::string, std::string> owners;
  for (StorableBehaviour* s : world.scene->FindObjectsOfType<StorableBehaviour>(true)) {
    if (!s->isPermanent) continue;
    std::string key = s->storageKey();
    std::string where = s->gameObject()->path();
    auto [it, fresh] = owners.emplace(key, where);
    EXPECT_TRUE(fresh) << "storage key \"" << key << "\" is used by " << it->second << " and " << where;
  }
}

TEST(Level, EveryTemplateAndResourceLoads) {
  TestWorld world;
  std::string root = Resources::ContentRoot();
  int templates = 0;
  for (auto& e : fs::recursive_directory_iterator(root + "/templates")) {
    if (e.path().extension() != ".json") continue;
    std::string name = fs::relative(e.path(), root + "/templates").replace_extension("").string();
    std::vector<std::string> problems;
    GameObject* g = LoadTemplate(*world.scene, name, nullptr, &problems);
    EXPECT_NE(g, nullptr) << name;
    // References from the scene root ("ref:/...") resolve only inside the level, which the test above checks.
    std::erase_if(problems, [](const std::string& p) { return p.find("\"ref:/") != std::string::npos; });
    EXPECT_TRUE(problems.empty()) << name << ":\n" << Join(problems);
    ++templates;
  }
  EXPECT_GT(templates, 0);
  if (fs::exists(root + "/resources"))
    for (auto& e : fs::recursive_directory_iterator(root + "/resources")) {
      if (e.path().extension() != ".json") continue;
      std::string name = fs::relative(e.path(), root + "/resources").replace_extension("").string();
      EXPECT_NE(Resources::Load(name), nullptr) << name;
    }
}

// The harbour crane sells what its drop zone takes: every kind its intake lists, and every kind the forks unload
// there, has a price, and each price is a multiple of 10 (it is paid in ten equal instalments; another price
// would lose its rest).
TEST(Level, EveryProductTheHarbourTakesHasAPriceThatIsAMultipleOfTen) {
  TestWorld world;
  ASSERT_TRUE(LoadBuilt(world, {"BarrelStorage", "DropShelf", "RoboticArm", "OutputMachine_1", "ForkliftPad",
                                "Pump_2", "Pump_3", "OutputMachine_2", "PlasticLine", "TireFactory", "Harbour"}));
  CraneArea* crane = world.scene->FindObjectOfType<CraneArea>();
  ASSERT_NE(crane, nullptr);
  ASSERT_TRUE(crane->DropZoneContainer);
  auto* intake = crane->DropZoneContainer->GetComponent<Velmor::Engines::Dravik::Base::ProductAllocaterBase>();
  ASSERT_NE(intake, nullptr);
  std::vector<const Velmor::Engines::Dravik::Base::ProductDefinitionBase*> kinds(intake->definitions.begin(),
                                                                                 intake->definitions.end());
  for (const char* forks : {"GreenBarrel", "RedBarrel", "Tire"})
    kinds.push_back(Resources::Load<Velmor::Engines::Dravik::Base::ProductDefinitionBase>(forks));
  EXPECT_FALSE(kinds.empty());
  for (auto* kind : kinds) {
    ASSERT_NE(kind, nullptr);
    auto* priced = dynamic_cast<const Velmor::Engines::Dravik::Main::PricedProductDefinition*>(kind);
    ASSERT_NE(priced, nullptr) << kind->name << " has no price";
    EXPECT_GT(priced->price, 0) << kind->name;
    EXPECT_EQ(priced->price % 10, 0) << kind->name << " costs " << priced->price;
  }
}

// A player standing on a spot that touches both of a pump's marks would take the gun and plug it without a
// step, car after car: an attendant for free, draining the station's oil. The marks keep more than the player's
// width apart on the ground.
TEST(Level, NoSpotTouchesBothMarksOfAPump) {
  TestWorld world;
  ASSERT_TRUE(LoadBuilt(world, {"BarrelStorage", "DropShelf", "RoboticArm", "OutputMachine_1", "ForkliftPad", "Pump_2",
                                "Pump_3", "Pump_4"}));
  float width = 0;
  for (CapsuleCollider* c : world.scene->FindObjectsOfType<CapsuleCollider>(true))
    if (c->gameObject()->CompareTag("Player")) width = 2 * c->radius;
  ASSERT_GT(width, 0.5f);
  std::map<Pump*, std::vector<PumpTrigger*>> marks;
  for (PumpTrigger* t : world.scene->FindObjectsOfType<PumpTrigger>(true)) marks[t->owner.get()].push_back(t);
  ASSERT_GE(marks.size(), 4u) << "pump 1 and the three built ones";
  for (auto& [pump, both] : marks) {
    SCOPED_TRACE(pump ? pump->gameObject()->path() : "no owner");
    ASSERT_EQ(both.size(), 2u);
    Bounds a = both[0]->GetComponent<BoxCollider>()->bounds(), b = both[1]->GetComponent<BoxCollider>()->bounds();
    float dx = std::max({0.0f, a.min().x - b.max().x, b.min().x - a.max().x});
    float dz = std::max({0.0f, a.min().z - b.max().z, b.min().z - a.max().z});
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), width);
  }
}
