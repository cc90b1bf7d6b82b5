#pragma once
// A scene built in code for unit tests: every static holder reset (ResetStatics), a fresh MemoryStore, fixed
// 1/60 s frames, input latched like the game, and a device clock that runs with the frames (plus `clockShift`,
// which tests may move).
#include <cmath>
#include <memory>
#include <string>

#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StaticState.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"
#include "platform/time/Time.h"

class TestWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  TestWorld() {
    ResetStatics();
    Store::Set(std::make_unique<MemoryStore>());
    scene = std::make_unique<Scene>("test");
    Scene::setCurrent(scene.get());
    scene->system<InputSystem>();
    Clock::SetSource([this] { return 1.7e9 + Time::realtimeSinceStartup() + clockShift; });
  }
  ~TestWorld() {
    Clock::SetSource({});
    scene.reset();
    Scene::setCurrent(nullptr);
    Store::Set(nullptr);
  }

  KeyValueStore& store() { return Store::Get(); }
  GameObject* Create(const std::string& name, GameObject* parent = nullptr) {
    return scene->CreateGameObject(name, parent ? parent->transform() : nullptr);
  }
  void step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) scene->Frame(dt);
  }
  void advance(double seconds) { step(static_cast<int>(std::lround(seconds / kFrame))); }

  std::unique_ptr<Scene> scene;
  double clockShift = 0;
};
