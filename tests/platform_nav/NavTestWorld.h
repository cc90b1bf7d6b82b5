/*
 * Turns plain floor and box data into a surface component and puts each agent on an object of its
 * own, then moves time on only when one of the stepping methods runs a frame. A world makes its
 * scene the current one for as long as it lives, so a test builds the world first and adds to it
 * afterwards.
 */
#pragma once
// A scene with a navigation surface and agents, stepped at a fixed 1/60 s.
#include <functional>
#include <string>
#include <vector>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

constexpr float kDt = 1.0f / 60.0f;

inline NavMeshFloor Floor(Vec3 center, Vec2 size, float yaw = 0) {
  NavMeshFloor f;
  f.center = center;
  f.size = size;
  f.yaw = yaw;
  return f;
}

inline NavMeshBox Box(Vec3 center, Vec3 size, float yaw = 0) {
  NavMeshBox b;
  b.center = center;
  b.size = size;
  b.yaw = yaw;
  return b;
}

// Horizontal distance.
inline float FlatDistance(const Vec3& a, const Vec3& b) { return Vec2::Distance({a.x, a.z}, {b.x, b.z}); }

class NavWorld {
 public:
  NavWorld() {
    Time::Reset();
    Scene::setCurrent(&scene);
  }
  ~NavWorld() {
    // Clears the current scene only while it is still this one, so a world destroyed late does not
    // unset a newer world's scene.
    if (Scene::current() == &scene) Scene::setCurrent(nullptr);
  }

  NavMeshSurface* AddSurface(std::vector<NavMeshFloor> floors, std::vector<NavMeshBox> boxes = {},
                             const std::string& name = "Ground") {
    GameObject* g = scene.CreateGameObject(name);
    auto* s = g->AddComponent<NavMeshSurface>();
    s->floors = std::move(floors);
    s->obstacles = std::move(boxes);
    return s;
  }

  NavMeshAgent* AddAgent(Vec3 at, const std::string& name = "Walker") {
    GameObject* g = scene.CreateGameObject(name);
    g->transform()->setPosition(at);
    return g->AddComponent<NavMeshAgent>();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene.Frame(kDt);
  }
  // Rounds to the nearest frame, as the division can land just under a whole number and a bare
  // cast would then drop a frame.
  void Seconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }

  // Steps until done() holds (checked after each frame); the frames it took, or -1 after maxSeconds.
  int StepUntil(const std::function<bool()>& done, float maxSeconds) {
    // Cuts down instead of rounding: 0.01 s gives 0 frames, so done() is never asked and the
    // result is -1.
    int maxFrames = static_cast<int>(maxSeconds / kDt);
    for (int i = 1; i <= maxFrames; ++i) {
      scene.Frame(kDt);
      if (done()) return i;
    }
    return -1;
  }

  NavigationSystem& nav() { return scene.system<NavigationSystem>(); }

  // The reach is narrow sideways but one unit in height, so a small height difference does not
  // count as being off the mesh.
  bool OnMesh(Vec3 p, float within = 0.05f) {
    Vec3 hit;
    return nav().SamplePosition(p, {within, 1.0f, within}, &hit);
  }

  Scene scene;
};
