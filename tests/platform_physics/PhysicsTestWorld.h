#pragma once
// A small scene for the physics tests: one fixed step per frame, helpers to place the usual bodies and a
// recorder that logs every trigger/collision callback into a list that outlives the object.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Colliders.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

using EventLog = std::vector<std::string>;

// Logs "TriggerEnter Other" etc. into `log`; `onEvent` (optional) reacts inside the callback.
class Recorder : public Behaviour {
 public:
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::function<void(Recorder&, const std::string& what, Collider& other)> onEvent;
  Collision lastCollision;

  void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c); }
  void OnTriggerExit(Collider& c) override { Note("TriggerExit", c); }
  void OnCollisionEnter(Collision& c) override {
    lastCollision = c;
    Note("CollisionEnter", *c.collider);
  }
  void OnCollisionExit(Collision& c) override { Note("CollisionExit", *c.collider); }

 private:
  void Note(const std::string& what, Collider& other) {
    log->push_back(what + " " + other.gameObject()->name);
    if (onEvent) onEvent(*this, what, other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;  // one fixed step per frame

  void SetUp() override {
    Time::Reset();
    Scene::setCurrent(&scene);
  }
  void TearDown() override { Scene::setCurrent(nullptr); }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene.Frame(kStep);
  }

  GameObject* Make(const std::string& name, const Vec3& pos, GameObject* parent = nullptr) {
    GameObject* g = scene.CreateGameObject(name, parent ? parent->transform() : nullptr);
    g->transform()->setPosition(pos);
    return g;
  }
  template <class C>
  Recorder* Record(C* component) {
    return component->gameObject()->template AddComponent<Recorder>();
  }
  Recorder* Record(GameObject* g) { return g->AddComponent<Recorder>(); }

  // The player as the level builds it: dynamic body, rotation frozen, upright capsule, tag "Player".
  GameObject* MakePlayer(const Vec3& pos) {
    GameObject* p = Make("Player", pos);
    p->tag = "Player";
    auto* rb = p->AddComponent<Rigidbody>();
    rb->constraints = static_cast<RigidbodyConstraints>(116);
    auto* cap = p->AddComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 2;
    cap->center = {0, 1, 0};
    return p;
  }
  BoxCollider* MakeBox(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger,
                       GameObject* parent = nullptr) {
    auto* b = Make(name, pos, parent)->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
  }

  Scene scene;
};
