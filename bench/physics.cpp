// One physics step of a busy yard: 300 static trigger zones and 40 dynamic bodies moving among them,
// every zone and body listening for trigger callbacks. Arg 0: bodies driven by velocity; arg 1: bodies
// moved by their own code through their transforms (the player's way), swept by the engine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {
class Counter : public Behaviour {
 public:
  long* events = nullptr;
  void OnTriggerEnter(Collider&) override { ++*events; }
  void OnTriggerExit(Collider&) override { ++*events; }
};

void BM_PhysicsStep(benchmark::State& state) {
  const bool byTransform = state.range(0) == 1;
  Time::Reset();
  Scene scene;
  Scene::setCurrent(&scene);
  long events = 0;
  constexpr int kCols = 20, kRows = 15;  // 300 zones, 4 units apart
  for (int i = 0; i < kCols; ++i)
    for (int j = 0; j < kRows; ++j) {
      GameObject* z = scene.CreateGameObject("Zone");
      z->transform()->setPosition({i * 4.0f, 0, j * 4.0f});
      auto* box = z->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = {2, 2, 2};
      z->AddComponent<Counter>()->events = &events;
    }
  struct Mover {
    GameObject* obj;
    Rigidbody* rb;
    float phase, radius;
    Vec3 centre;
  };
  std::vector<Mover> movers;
  for (int k = 0; k < 40; ++k) {
    GameObject* g = scene.CreateGameObject("Body");
    g->tag = "Player";
    Vec3 centre{4.0f + (k % 8) * 9.0f, 0, 4.0f + (k / 8) * 11.0f};
    float phase = k * 0.7f, radius = 3.0f + (k % 3);
    g->transform()->setPosition(centre + Vec3{radius * std::cos(phase), 0, radius * std::sin(phase)});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->constraints = static_cast<RigidbodyConstraints>(116);
    g->AddComponent<CapsuleCollider>();
    g->AddComponent<Counter>()->events = &events;
    movers.push_back({g, rb, phase, radius, centre});
  }
  const float dt = Time::fixedDeltaTime();
  float t = 0;
  auto drive = [&] {
    t += dt;
    for (auto& m : movers) {
      float a = m.phase + t * 1.5f;  // about 5 units per second round a circle
      Vec3 tangent{-std::sin(a) * m.radius * 1.5f, 0, std::cos(a) * m.radius * 1.5f};
      if (byTransform)
        m.obj->transform()->Translate(tangent * dt, true);
      else
        m.rb->velocity = tangent;
    }
  };
  for (int i = 0; i < 50; ++i) {  // settle: shapes built, first contacts made
    drive();
    scene.Frame(dt);
  }
  events = 0;
  for (auto _ : state) {
    drive();
    scene.Frame(dt);  // one fixed step per frame
  }
  state.counters["callbacks/step"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
  state.counters["colliders"] = static_cast<double>(scene.system<PhysicsWorld>().colliderCount());
  Scene::setCurrent(nullptr);
}
}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1)->ArgName("byTransform")->Unit(benchmark::kMicrosecond);
