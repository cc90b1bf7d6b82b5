#pragma once
// Static holders (singletons, scene-wide references, SDK state) and when they start afresh. Each holder
// registers its reset next to its definition, with one of two lifetimes:
//
//   // Lazy.cpp
//   REGISTER_STATIC(Lazy, StaticLifetime::SceneLoad, &Lazy::Reset);
//
//   SceneLoad  references into the level: reset by every scene load and reload (after the old objects
//              are destroyed, before the new ones wake), so nothing points into the unloaded level.
//   Run        state of the application run (the ad SDK, analytics, input devices): kept across reloads,
//              reset only by ResetStatics() when a session starts or a test begins, as a new launch would.
//
// The full list with the reason for each holder's lifetime is in docs/scenes.md. State that no holder
// registers (the type registry, loaded assets, the store, the log) lives as long as the process.
#include <string>
#include <vector>

enum class StaticLifetime { SceneLoad, Run };

class StaticState {
 public:
  struct Holder {
    std::string name;
    StaticLifetime lifetime;
    void (*reset)();
  };

  // A second holder with a name already taken is refused (logged); the first stays.
  static bool Register(const std::string& name, StaticLifetime lifetime, void (*reset)());
  // Resets the SceneLoad holders (the scene manager calls it on each load).
  static void ResetForSceneLoad();
  // Resets every holder, SceneLoad and Run.
  static void ResetAll();
  static const std::vector<Holder>& Holders();
  static const Holder* Find(const std::string& name);

  struct Registrar {
    Registrar(const char* name, StaticLifetime lifetime, void (*reset)()) { Register(name, lifetime, reset); }
  };
};

// Every static holder back to its starting state: what a session start and each test fixture call.
void ResetStatics();

#define STATIC_STATE_CAT2(a, b) a##b
#define STATIC_STATE_CAT(a, b) STATIC_STATE_CAT2(a, b)
#define REGISTER_STATIC(Name, Lifetime, ResetFn) \
  static StaticState::Registrar STATIC_STATE_CAT(StaticStateRegistrar_, Name)(#Name, Lifetime, ResetFn)
