#pragma once
// Workers in a scene built in code: a flat 80 × 80 navigation floor around the origin, product kinds made
// from a live item template, a shop holding a crew (the level's worker template, "actors/Employee"), and the
// supply points and delivery points of the level's kind: a source that makes items and an intake with a
// container, each assembled as a level file builds it (components first, then the object joins the scene).
#include <memory>
#include <string>
#include <vector>

#include "framework/base/transfer/ProductAllocaterBase.h"
#include "framework/main/actors/ActorJobs.h"
#include "framework/main/actors/ActorManager.h"
#include "framework/main/buildings/Shop.h"
#include "framework/main/products/ProductContainer.h"
#include "framework/main/products/SimpleProductContainerSequencer.h"
#include "framework/main/transfer/ProductAllocater.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/random/Random.h"
#include "support/TestWorld.h"

namespace actor_world {

using namespace Velmor::Engines::Dravik;

class ActorWorld {
 public:
  ActorWorld() {
    Random::SetSeed(7);
    GameObject* ground = world.Create("Ground");
    NavMeshFloor floor;
    floor.size = {80, 80};
    ground->AddComponent<NavMeshSurface>()->floors = {floor};
    itemTemplate = world.Create("ItemTemplate");
    itemTemplate->transform()->setPosition({0, -50, 0});
    barrel = MakeKind("Barrel");
    tire = MakeKind("Tire");
    shop = world.Create("Shop");
    shop->AddComponent<Main::Shop>();
  }

  Base::ProductDefinitionBase* MakeKind(const std::string& name) {
    auto kind = std::make_unique<Main::ProductDefinition>();
    kind->name = name;
    kind->productItemPrefab.live = itemTemplate;
    kinds.push_back(std::move(kind));
    return kinds.back().get();
  }

  // A crew of the shop with its waiting line at `at`, running east (+x), and `workers` workers.
  Main::ActorManager* MakeCrew(std::vector<Base::ProductDefinitionBase*> carries, int workers, Vec3 at = {0, 0, -10}) {
    GameObject* g = world.scene->CreateGameObject("Crew", nullptr, false);
    GameObject* line = world.scene->CreateGameObject("WaitQueue", g->transform(), false);
    line->transform()->setPosition(at);
    line->transform()->setRotation(Quat::Euler(0, 90, 0));
    auto* crew = g->AddComponent<Main::ActorManager>();
    crew->actorWaitQueue = line->transform();
    crew->productDefinitions = std::move(carries);
    crew->employeeActorPrefab = TemplateRef{"actors/Employee", {}};
    world.scene->Attach(g, shop->transform());
    crew->ChangeActorCount(workers);
    return crew;
  }

  // A supply point without a container: it makes a new item of a listed kind every cycle (0.6 s).
  Base::ProductAllocaterBase* MakeSource(const std::string& name, Vec3 at, std::vector<Base::ProductDefinitionBase*> gives) {
    GameObject* g = world.scene->CreateGameObject(name, nullptr, false);
    g->transform()->setPosition(at);
    g->AddComponent<Main::ActorSupplyJob>();
    auto* zone = g->AddComponent<Main::ProductAllocater>();
    zone->definitions = std::move(gives);
    world.scene->Attach(g, shop->transform());
    return zone;
  }

  // A delivery point: takes listed kinds into its own container of `capacity`.
  Base::ProductAllocaterBase* MakeIntake(const std::string& name, Vec3 at, int capacity,
                                         std::vector<Base::ProductDefinitionBase*> takes) {
    GameObject* g = world.scene->CreateGameObject(name, nullptr, false);
    g->transform()->setPosition(at);
    g->AddComponent<Main::SimpleProductContainerSequencer>()->capactiy = capacity;
    g->AddComponent<Main::ProductContainer>();
    g->AddComponent<Main::ActorDemandJob>();
    auto* zone = g->AddComponent<Main::ProductAllocater>();
    zone->definitions = std::move(takes);
    world.scene->Attach(g, shop->transform());
    return zone;
  }

  static void Fill(Base::ProductContainerBase* c, Base::ProductDefinitionBase* kind, int n) {
    for (int i = 0; i < n; ++i) c->Pull(kind->Generate(c->transform()), nullptr);
  }
  static Base::ActorBase* Worker(Main::ActorManager* crew, size_t i) { return crew->actors.at(i).get(); }

  // Steps until `done` holds; false after `seconds`.
  template <class F>
  bool RunUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      world.step();
    }
    return done();
  }

  std::vector<std::unique_ptr<Main::ProductDefinition>> kinds;  // outlives the scene
  TestWorld world;
  GameObject* itemTemplate = nullptr;
  GameObject* shop = nullptr;
  Base::ProductDefinitionBase* barrel = nullptr;
  Base::ProductDefinitionBase* tire = nullptr;
};

}  // namespace actor_world
