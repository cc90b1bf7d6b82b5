/*
 * Builds a small scene with a camera and a player object for tests, and adds a log collector and a
 * tolerance check on positions. The rig's constructor wires up the components without advancing
 * the world, so a test can still change fields before the first frame runs. Movement goes through
 * the shared input state: a walk sets the stick and advances time, and the stick stays set until
 * it is released. Items are created loose in the same world and share the rig's one definition
 * until they are pulled into the container.
 */
#pragma once
// A camera and the oil player built like the level's template: animator, player, carried container and its
// layout on one object; optionally the dynamic body and capsule that walls stop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Lazy.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerOil.h"
#include "player/PlayerOilCarryProductSequencer.h"
#include "player/PlayerProductContainer.h"
#include "support/TestWorld.h"

using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::PlayerOil;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductDefinition;

struct RigOptions {
  float cameraYaw = 0;
  bool body = false;
  bool permanentPosition = false;
};

class PlayerRig {
 public:
  // The stick and the clock are left alone here. The body and capsule, when asked for, go on
  // before the animator and the player component.
  explicit PlayerRig(RigOptions o = {}) {
    camera = world.Create("Main Camera");
    camera->tag = Camera::kMainCameraTag;
    camera->transform()->setEulerAngles({50, o.cameraYaw, 0});
    camera->AddComponent<Camera>();
    root = world.Create("Player");
    root->tag = "Player";
    if (o.body) {
      body = root->AddComponent<Rigidbody>();
      body->constraints = RigidbodyConstraints::FreezeRotation;
      capsule = root->AddComponent<CapsuleCollider>();
    }
    animator = root->AddComponent<Animator>();
    animator->layerCount = 2;
    player = root->AddComponent<PlayerOil>();
    player->permanentPosition = o.permanentPosition;
    container = root->AddComponent<PlayerProductContainer>();
    layout = root->AddComponent<PlayerOilCarryProductSequencer>();
    layout->offset = {0, 1, 0.5f};
    layout->frontStacking = 1;
    barrel.name = "Barrel";
  }

  // A barrel-sized item (0.6 wide, 0.9 high, 0.6 deep) outside any container.
  ProductItem* MakeItem(Vec3 size = {0.6f, 0.9f, 0.6f}) {
    GameObject* g = world.Create("Item" + std::to_string(items++));
    auto* item = g->AddComponent<ProductItem>();
    item->definition = &barrel;
    item->setBounds(Bounds({0, 0, 0}, size));
    return item;
  }
  // Pulls a fresh item straight into the container without asking whether there is room.
  ProductItem* Carry() {
    ProductItem* item = MakeItem();
    container->Pull(item, nullptr);
    return item;
  }

  Vec3 position() const { return root->transform()->position(); }
  // Holds the stick for `seconds` (the frames latch it like the game does).
  void Walk(Vec2 stick, double seconds) {
    // The stick is not centred afterwards, so later frames keep moving the player until Release is
    // called.
    Input::SetJoystick(stick);
    world.advance(seconds);
  }
  void Release() { Input::SetJoystick({0, 0}); }

  // Members are destroyed in reverse order of declaration. Declared below the world, this would
  // die first and leave items pointing at a dead definition during teardown.
  ProductDefinition barrel;  // outlives the scene's items
  TestWorld world;
  GameObject* camera = nullptr;
  GameObject* root = nullptr;
  // Stays null, like the capsule, unless the options ask for a body.
  Rigidbody* body = nullptr;
  CapsuleCollider* capsule = nullptr;
  Animator* animator = nullptr;
  PlayerOil* player = nullptr;
  PlayerProductContainer* container = nullptr;
  PlayerOilCarryProductSequencer* layout = nullptr;
  int items = 0;
};

// Collects log lines while it lives.
class LogLines {
 public:
  // The callback captures this object's address, so the collector must stay in place until its
  // destructor removes the listener.
  LogLines() { id_ = Log::AddListener([this](LogLevel, const std::string& l) { lines.push_back(l); }); }
  ~LogLines() { Log::RemoveListener(id_); }
  bool Has(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

inline ::testing::AssertionResult Near(const Vec3& got, const Vec3& want, float tol) {
  // Each axis is compared by itself, not the distance: with a tolerance of 0.1, being 0.1 off on
  // all three axes passes although the points are about 0.17 apart. A NaN coordinate fails.
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}
