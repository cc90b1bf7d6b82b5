#pragma once
// A hired worker. Its hire-me sign is hidden once it starts; the hiring zone shows it while the worker
// waits to be hired.
#include "framework/main/actors/Actor.h"

namespace Velmor::Engines::Dravik::Main {

class Employee : public Actor {
  REFLECT(Employee, Actor)
 public:
  Ref<GameObject> hireMeSign;

  void Start() override;
};

}  // namespace Velmor::Engines::Dravik::Main
