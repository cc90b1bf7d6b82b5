#pragma once
// Transfer zones in a scene built in code: product kinds made from a live item template, carriers with a
// container and a straight-row layout on a dynamic body, and zones assembled the way a level file builds them
// (components first, then the object joins the scene, so every creation hook sees its neighbours).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Lazy.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "framework/main/actors/ActorJobs.h"
#include "framework/main/transfer/AllocaterInteractor.h"
#include "framework/main/transfer/ProductAllocater.h"
#include "framework/main/products/ProductContainer.h"
#include "framework/main/buildings/ProductProgressCanvas.h"
#include "framework/main/products/SimpleProductContainerSequencer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace transfer_test {

using namespace Velmor::Engines::Dravik;
using Base::ProductAllocaterBase;
using Base::ProductContainerBase;
using Base::ProductDefinitionBase;
using Base::ProductItem;

struct ZoneSetup {
  bool stock = false;  // the zone has a container of its own
  bool demand = false;
  bool supply = false;
  int stockCapacity = 5;
  float demandDuration = 0.3f;
  float supplyDuration = 0.3f;
  float interactDuration = 0.3f;
  bool trigger = false;         // a trigger box with an AllocaterInteractor on the zone's object
  bool progressRings = false;   // a ProductProgressCanvas below the zone
};

class TransferTest : public ::testing::Test {
 protected:
  TransferTest() {
    Lazy::Reset();
    Random::SetSeed(11);
    itemTemplate = world.Create("ItemTemplate");
    itemTemplate->transform()->setPosition({0, -50, 0});
    barrel = MakeKind("Barrel");
    tire = MakeKind("Tire");
    pallet = MakeKind("Pallet");
  }
  ~TransferTest() override { Lazy::Reset(); }

  ProductDefinitionBase* MakeKind(const std::string& name) {
    auto kind = std::make_unique<Main::ProductDefinition>();
    kind->name = name;
    kind->productItemPrefab.live = itemTemplate;
    kinds.push_back(std::move(kind));
    return kinds.back().get();
  }

  // A container with a straight-row layout of `capacity` on `obj`.
  static ProductContainerBase* AddStack(GameObject* obj, int capacity) {
    obj->AddComponent<Main::SimpleProductContainerSequencer>()->capactiy = capacity;
    return obj->AddComponent<Main::ProductContainer>();
  }
  static void Fill(ProductContainerBase* c, ProductDefinitionBase* kind, int n) {
    for (int i = 0; i < n; ++i) c->Pull(kind->Generate(c->transform()), nullptr);
  }

  // A carrier as the player is built: a dynamic upright capsule, tag "Player" unless told otherwise.
  ProductContainerBase* MakeCarrier(const std::string& name, const Vec3& pos, int capacity,
                                    const std::string& tag = "Player") {
    GameObject* g = world.Create(name);
    g->tag = tag;
    g->transform()->setPosition(pos);
    g->AddComponent<Rigidbody>()->constraints = static_cast<RigidbodyConstraints>(116);
    auto* capsule = g->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->center = {0, 1, 0};
    return AddStack(g, capacity);
  }

  ProductAllocaterBase* MakeZone(const std::string& name, const Vec3& pos, const ZoneSetup& s,
                                 std::vector<ProductDefinitionBase*> handles, GameObject* parent = nullptr) {
    GameObject* g = world.scene->CreateGameObject(name, nullptr, false);
    g->transform()->setPosition(pos);
    if (s.stock) AddStack(g, s.stockCapacity);
    if (s.demand) g->AddComponent<Main::ActorDemandJob>();
    if (s.supply) g->AddComponent<Main::ActorSupplyJob>();
    auto* zone = g->AddComponent<Main::ProductAllocater>();
    zone->definitions = std::move(handles);
    zone->demandDuration = s.demandDuration;
    zone->supplyDuration = s.supplyDuration;
    zone->interactDuration = s.interactDuration;
    if (s.trigger) {
      auto* box = g->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = {2, 2, 2};
      g->AddComponent<Main::AllocaterInteractor>();
    }
    if (s.progressRings) {
      GameObject* canvas = world.scene->CreateGameObject("Progress", g->transform(), false);
      auto* rings = canvas->AddComponent<Main::ProductProgressCanvas>();
      GameObject* ring = world.scene->CreateGameObject("Ring", canvas->transform(), false);
      ring->SetActive(false);
      rings->progressImage = ring->AddComponent<Image>();
    }
    world.scene->Attach(g, parent ? parent->transform() : nullptr);
    return zone;
  }

  // Running rings of the zone's indicator (the hidden template does not count).
  static int RingCount(ProductAllocaterBase* zone) {
    GameObject* canvas = zone->gameObject()->FindChild("Progress");
    int n = 0;
    for (auto& child : canvas->children())
      if (child->activeSelf() && child->GetComponent<Image>()) ++n;
    return n;
  }

  static bool Holds(ProductContainerBase* c, ProductItem* item) {
    for (auto& p : c->products)
      if (p.get() == item) return true;
    return false;
  }

  // Walks the body along x by moving its node, as the player's own code walks.
  void WalkX(GameObject* who, float toX, float perFrame = 0.1f) {
    while (std::abs(who->transform()->position().x - toX) > 1e-3f) {
      float x = who->transform()->position().x;
      float stepX = std::clamp(toX - x, -perFrame, perFrame);
      who->transform()->Translate({stepX, 0, 0}, true);
      world.step();
    }
  }

  std::vector<std::unique_ptr<Main::ProductDefinition>> kinds;  // outlives the scene
  TestWorld world;
  GameObject* itemTemplate = nullptr;
  ProductDefinitionBase* barrel = nullptr;
  ProductDefinitionBase* tire = nullptr;
  ProductDefinitionBase* pallet = nullptr;
};

}  // namespace transfer_test
