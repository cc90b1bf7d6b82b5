#pragma once
// A customer car: drives along spline paths at a constant speed (no navigation mesh) into the station,
// through the car wash when there is one, to the pump with the fewest committed cars, waits there to be
// filled, and drives out and away. It stops for the player or another car straight ahead until it is full.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class Animator;
class GasStation;
class Image;
class Pump;
class SkinnedMeshRenderer;
class SplinePath;

class CustomerCar : public Behaviour {
  REFLECT(CustomerCar, Behaviour)
 public:
  enum class CarStates { Entering = 0, Washing = 1, DrivingToTank = 2, Fueling = 3, DrivingToExit = 4 };
  // How far ahead of its front bumper the car looks for something to stop for, and from how high. The ray
  // starts kBumperInset inside the body: a ray meets nothing it starts in, and a player touching the bumper
  // must still be seen.
  static constexpr float kLookAhead = 3.5f;
  static constexpr float kRayHeight = 0.2f;
  static constexpr float kBumperInset = 0.5f;

  float fuelRatio = 0;  // 0 empty, 1 full; raised by the pump
  Ref<Animator> carAnimator;  // bool "Fueling"
  float speed = 2;      // units per second along the path
  float distance = 0;   // along the current path
  Ref<SplinePath> path;
  Ref<Pump> selectedPump;
  Ref<GasStation> station;
  bool washingActive = false;
  CarStates state = CarStates::Entering;
  Ref<SkinnedMeshRenderer> smr;
  std::vector<Color> allColors;
  Ref<Image> fillImage;
  // The gauge's canvas: shown while the car waits at its pump and fills, hidden on the road. May be unset.
  Ref<GameObject> gauge;

  void Awake() override;
  void Update() override;

  void Setup(SplinePath* pathEntry, GasStation* gasStation);
  void SetPath(SplinePath* newPath);
  void StartFillingAnimation();
  void StopFillingAnimation();
  void ChooseTank();
  void Depart();
  Routine CarLife();
  // Whether something the car must stop for lies within kLookAhead ahead of the front bumper.
  bool IsBlocked();
  // From the car's position to its front bumper along its forward axis: the front face of its box collider
  // (0 without one).
  float FrontOffset();
  // The current path is driven to its end.
  bool AtPathEnd() const;

 private:
  // The pose last put on the car from its path: a car that stands (at its pump, at a path's end) keeps it
  // instead of working it out again each frame, while neither the path, the distance nor the car's pose changed.
  struct Posed {
    Ref<SplinePath> path;
    uint64_t shape = 0;  // the path's shapeVersion()
    float at = 0;
    uint64_t pose = 0;   // the car's poseVersion() once posed
  } posed_;
};

template <>
struct EnumNames<CustomerCar::CarStates> {
  static std::vector<std::string> names() { return {"Entering", "Washing", "DrivingToTank", "Fueling", "DrivingToExit"}; }
};
