#pragma once
// A production line built in code with the level's product kinds: the oil tank, an in-hole container, the
// robotic arm and output machines with their six nodes and pallet stacks.
#include <gtest/gtest.h>

#include <string>

#include "core/Lazy.h"
#include "factories/FactorySequencer.h"
#include "factories/InholeProductContainer.h"
#include "factories/OutputMachine.h"
#include "factories/PaletteCheck.h"
#include "factories/Pallette.h"
#include "factories/RoboticArm.h"
#include "factories/RoboticArmPlastic.h"
#include "factories/ShelfSequencer.h"
#include "oil/OilTank.h"
#include "platform/physics/Colliders.h"
#include "platform/resources/Resources.h"
#include "support/TestWorld.h"

namespace factories_test {

using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;
using Velmor::Engines::Dravik::Main::ProductDefinition;

class FactoriesTest : public ::testing::Test {
 protected:
  FactoriesTest() {
    Lazy::Reset();
    PaletteCheck::isCompleted = false;
    fuel = Resources::Load<ProductDefinition>("FuelBarrel");
    empty = Resources::Load<ProductDefinition>("EmptyBarrel");
    pallet = Resources::Load<ProductDefinition>("Pallet");
  }
  ~FactoriesTest() override { Lazy::Reset(); }

  // A fresh scene and store, for a table of cases in one test.
  void Reset() {
    world.scene.reset();
    world.store().DeleteAll();
    Lazy::Reset();
    world.scene = std::make_unique<Scene>("test");
    Scene::setCurrent(world.scene.get());
    world.scene->system<InputSystem>();
  }

  ProductContainer* Grid(GameObject* g, int capacity) {
    auto* c = g->AddComponent<ProductContainer>();
    g->AddComponent<FactorySequencer>()->capacity = capacity;
    return c;
  }

  // A trigger volume on a new object named `name` and tagged `tag` (a platform, a drop zone).
  BoxCollider* TaggedTrigger(const std::string& name, const std::string& tag) {
    GameObject* g = world.Create(name);
    g->tag = tag;
    auto* box = g->AddComponent<BoxCollider>();
    box->isTrigger = true;
    return box;
  }

  // Tank, hole and arm (no animation: tests call Grab and Release as its events would).
  void MakeLine(int tankVolume = 500) {
    world.store().SetInt("OilTankCurrentVolume", tankVolume);
    tank = world.Create("OilTank")->AddComponent<OilTank>();
    hole = world.Create("Hole")->AddComponent<InholeProductContainer>();
    // Slots like the level's drop shelf: a barrel counts as settled once it has reached its slot.
    auto* slots = hole->gameObject()->AddComponent<ShelfSequencer>();
    for (int i = 0; i < 6; ++i) slots->nodes.emplace_back(world.Create("Slot", hole->gameObject())->transform());
    GameObject* a = world.Create("Arm");
    GameObject* hand = world.Create("Hand", a);
    GameObject* start = world.Create("Start", a);
    start->transform()->setPosition({1, 0, 0});
    for (int i = 0; i < 3; ++i) lanes[i] = world.Create("Lane_" + std::to_string(i), a), lanes[i]->SetActive(false);
    arm = a->AddComponent<RoboticArm>();
    arm->inholeProductContainer = hole;
    arm->tank = tank;
    arm->roboticHand = hand->transform();
    arm->handPlacement = hand->transform();
    arm->startTransform = start->transform();
    arm->palletteDefinition = pallet;
    for (auto* l : lanes) arm->mainLaneParts.emplace_back(l);
    world.step();
  }

  OutputMachine* MakeMachine(const std::string& name, int index) {
    GameObject* g = world.Create(name);
    g->transform()->setPosition({5.0f * static_cast<float>(index + 1), 0, 0});
    auto* m = g->AddComponent<OutputMachine>();
    m->index = index;
    for (int i = 0; i < 6; ++i) {
      GameObject* n = world.Create("Node_" + std::to_string(i), g);
      n->transform()->setLocalPosition({0, 0, -static_cast<float>(i)});
      m->machineNodes.emplace_back(n->transform());
    }
    m->palletteContainer = Grid(world.Create("Output", g), 12);
    m->palletteDefinition = pallet;
    m->fullBarrelDefinition = fuel;
    return m;
  }

  // An empty barrel settled in the hole.
  void DropBarrel() {
    hole->Pull(empty->Generate(nullptr), nullptr);
    world.advance(0.5);
  }

  // The plastic line's arm under an object named "PlasticLine" (its keys "OilTank_PlasticLine_CurrentVolume",
  // "PlasticLine_plasticRolls"), with its hole and its pallet stack (tagged "Pallette"); stored values are set
  // before it starts. No animation: tests call Grab and Release as its events would.
  RoboticArmPlastic* MakePlasticArm() {
    GameObject* line = world.Create("PlasticLine");
    GameObject* a = world.Create("Arm", line);
    plasticArm = a->AddComponent<RoboticArmPlastic>();
    GameObject* h = world.Create("Hole", line);
    plasticHole = h->AddComponent<InholeProductContainer>();
    h->AddComponent<FactorySequencer>()->capacity = 48;
    plasticArm->inholeProductContainer = plasticHole;
    GameObject* hand = world.Create("Hand", a);
    plasticArm->roboticHand = hand->transform();
    plasticArm->handPlacement = hand->transform();
    plasticArm->plasticRollDefinition = Resources::Load<ProductDefinition>("PlasticRoll");
    plasticArm->plasticMachine = world.Create("Machine", line);
    plasticArm->pallettePrefab = Resources::Load<ProductDefinition>("PlasticPallet");
    GameObject* stack = world.Create("PalletStack", line);
    stack->tag = "Pallette";
    plasticStackTrigger = stack->AddComponent<BoxCollider>();
    plasticStackTrigger->isTrigger = true;
    plasticStack = stack->AddComponent<ProductContainer>();
    auto* layout = stack->AddComponent<FactorySequencer>();
    layout->capacity = 2;
    layout->_stackingOffsetY = 0;
    plasticArm->palletteGenTransform = stack->transform();
    world.step();
    return plasticArm;
  }
  // Rolls on each pallet of the plastic stack.
  std::vector<int> PlasticPallets() {
    std::vector<int> rolls;
    for (auto& item : plasticStack->products) rolls.push_back(item ? item->GetComponent<Pallette>()->barrelCount() : -1);
    return rolls;
  }

  int PalletsOf(OutputMachine* m) { return m->palletteContainer->productCount(); }
  int BarrelsOn(OutputMachine* m, int pallette) {
    ProductItem* item = m->palletteContainer->products[static_cast<size_t>(pallette)].get();
    return item->GetComponent<Pallette>()->barrelCount();
  }

  TestWorld world;
  ProductDefinition* fuel = nullptr;
  ProductDefinition* empty = nullptr;
  ProductDefinition* pallet = nullptr;
  OilTank* tank = nullptr;
  InholeProductContainer* hole = nullptr;
  RoboticArm* arm = nullptr;
  GameObject* lanes[3] = {};
  RoboticArmPlastic* plasticArm = nullptr;
  InholeProductContainer* plasticHole = nullptr;
  ProductContainer* plasticStack = nullptr;
  BoxCollider* plasticStackTrigger = nullptr;
};

}  // namespace factories_test
