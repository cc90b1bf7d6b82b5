#pragma once
// A world of buildings built in code: a shop with constructors, pay zones and a player body, on a MemoryStore
// that survives Restart() (a new scene on the same save, as a new launch). Templates for nested buildings are
// written into a content folder of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "camera/CameraFocusManager.h"
#include "framework/main/buildings/Activators.h"
#include "framework/main/buildings/Constructor.h"
#include "framework/main/buildings/ConstructorDependency.h"
#include "framework/main/buildings/MoneyInteractorAlternativeAnimated.h"
#include "framework/main/buildings/Shop.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/Resources.h"
#include "platform/store/MemoryStore.h"
#include "support/TestWorld.h"

namespace buildings_test {

using Velmor::Engines::Dravik::Base::BuildingBase;
using Velmor::Engines::Dravik::Base::ConstructorBase;
using Velmor::Engines::Dravik::Main::Constructor;
using Velmor::Engines::Dravik::Main::ConstructorDependency;
using Velmor::Engines::Dravik::Main::EventActivator;
using Velmor::Engines::Dravik::Main::GameObjectActivationController;
using Velmor::Engines::Dravik::Main::GameObjectActivator;
using Velmor::Engines::Dravik::Main::MoneyInteractor;
using Velmor::Engines::Dravik::Main::MoneyInteractorAlternativeAnimated;
using Velmor::Engines::Dravik::Main::Shop;

class BuildingsWorld : public TestWorld {
 public:
  BuildingsWorld() {
    contentDir = std::filesystem::temp_directory_path() /
                 ("crudeworks-buildings-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(contentDir / "templates");
    Resources::SetContentRoot(contentDir.string());
  }
  ~BuildingsWorld() {
    Resources::SetContentRoot("");
    std::error_code ec;
    std::filesystem::remove_all(contentDir, ec);
  }

  void WriteTemplate(const std::string& name, const std::string& json) {
    std::ofstream(contentDir / "templates" / (name + ".json")) << json;
  }

  // A new scene on the same store, as the game starting again.
  void Restart() {
    scene.reset();
    Time::Reset();
    Input::Reset();
    scene = std::make_unique<Scene>("test");
    Scene::setCurrent(scene.get());
    scene->system<InputSystem>();
  }

  Shop* MakeShop(const std::string& name = "Shop") { return Create(name)->AddComponent<Shop>(); }

  // A constructor at `position` below `parent`, depending on `deps` (no dependency component when empty).
  Constructor* MakeConstructor(GameObject* parent, const std::string& name, std::vector<ConstructorBase*> deps = {},
                               Vec3 position = {}) {
    GameObject* g = Create(name, parent);
    g->transform()->setLocalPosition(position);
    auto* c = g->AddComponent<Constructor>();
    if (!deps.empty()) {
      auto* d = g->AddComponent<ConstructorDependency>();
      for (ConstructorBase* dep : deps) d->constructors.emplace_back(dep);
    }
    return c;
  }

  // A permanent pay zone (a 2 x 2 trigger) on the constructor, with a label; `T` the zone kind.
  template <class T = MoneyInteractor>
  T* MakeZone(Constructor* c, int price, float tickDuration = 0.1f) {
    GameObject* g = Create("Zone", c->gameObject());
    auto* box = g->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 1, 2};
    auto* z = g->AddComponent<T>();
    z->isPermanent = true;
    z->moneyAmount = price;
    z->tickDuration = tickDuration;
    z->moneyText = Create("Label", g)->AddComponent<Text>();
    if constexpr (std::is_base_of_v<MoneyInteractorAlternativeAnimated, T>) {
      z->fillImage = Create("Fill", g)->AddComponent<Image>();
      z->inventoryAmountText = z->moneyText;
      z->_bg = Create("Bg", g)->AddComponent<Image>();
      z->_frame = Create("Frame", g)->AddComponent<Image>();
    }
    return z;
  }

  // The player as the level has it: a dynamic body with an upright capsule, tagged "Player".
  GameObject* MakePlayer(Vec3 position, const std::string& tag = "Player") {
    GameObject* p = Create("Player");
    p->tag = tag;
    auto* rb = p->AddComponent<Rigidbody>();
    rb->constraints = static_cast<RigidbodyConstraints>(116);
    auto* cap = p->AddComponent<CapsuleCollider>();
    cap->radius = 0.4f;
    cap->height = 2;
    cap->center = {0, 1, 0};
    p->transform()->setPosition(position);
    return p;
  }
  void Teleport(GameObject* g, Vec3 position) {
    g->transform()->setPosition(position);
    if (auto* rb = g->GetComponent<Rigidbody>()) rb->setPosition(position);
  }

  CameraFocusManager* MakeFocusManager() { return Create("CameraFocusManager")->AddComponent<CameraFocusManager>(); }

  std::filesystem::path contentDir;

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
};

}  // namespace buildings_test
