#pragma once
// A scene with host behaviours that log their callbacks next to what the routines log, so tests can read
// where in the frame a routine resumed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace routine_test {

inline std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}
inline void Note(const std::string& s) { Trace().push_back(s); }
inline std::string F(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

// Logs its frame callbacks when asked to; runs an optional one-shot action in Update.
class Host : public Behaviour {
 public:
  std::string id = "H";
  bool verbose = false;  // Update and LateUpdate
  bool verboseFixed = false;
  RoutineHandle self;  // a handle the test or a routine keeps
  std::function<void(Host&)> onUpdate;
  void FixedUpdate() override {
    if (verboseFixed) Note(F(id + ".FixedUpdate"));
  }
  void Update() override {
    if (verbose) Note(F(id + ".Update"));
    if (onUpdate) {
      auto f = std::move(onUpdate);  // one shot
      f(*this);
    }
  }
  void LateUpdate() override {
    if (verbose) Note(F(id + ".LateUpdate"));
  }
};

// Counts live routine frames: a routine takes a Token by value, so the copy lives in its frame.
using Token = std::shared_ptr<int>;

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    Time::Reset();
    Trace().clear();
  }
  ~RoutineTest() override { Time::Reset(); }

  Host* MakeHost(const std::string& name, Transform* parent = nullptr) {
    GameObject* g = scene.CreateGameObject(name, parent);
    auto* h = g->AddComponent<Host>();
    h->id = name;
    return h;
  }
  void Step(int frames = 1, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
  }
  RoutineScheduler& scheduler() { return scene.system<RoutineScheduler>(); }
  std::vector<std::string>& trace() { return Trace(); }

  Scene scene;
  Token token = std::make_shared<int>(0);
};

// Notes "<id>@<frame>" every frame, for ever.
Routine EveryFrame(std::string id, Token token);

}  // namespace routine_test
