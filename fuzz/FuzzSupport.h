#pragma once
// What every fuzz target shares: quiet logs, the real content folder, and a fresh in-memory store and scene per
// input, so one input cannot change how the next one runs.
#include <memory>
#include <string>

#include "core/Lazy.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"
#include "platform/time/Time.h"

namespace fuzz {

// Once per process: warnings and errors are what the inputs are made to cause; printing them would only slow
// the run down.
inline void QuietLogs() { Log::SetConsoleLevel(static_cast<LogLevel>(static_cast<int>(LogLevel::Error) + 1)); }

// A scene that is the current one over a fresh MemoryStore; everything goes when it does.
class World {
 public:
  World() {
    Time::Reset();
    Input::Reset();
    Store::Set(std::make_unique<MemoryStore>());
    scene = std::make_unique<Scene>("fuzz");
    Scene::setCurrent(scene.get());
  }
  ~World() {
    scene.reset();
    Scene::setCurrent(nullptr);
    Lazy::Reset();
    Store::Set(nullptr);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  std::unique_ptr<Scene> scene;
};

}  // namespace fuzz
