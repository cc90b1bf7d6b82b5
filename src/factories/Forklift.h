#pragma once
// The forklift: the player walks into it to drive it with the joystick, a gear button toggles forward and
// reverse, and the exit button puts the player back on foot beside it. Its level (bought in the forklift
// upgrade popup) sets how many pallets the forks hold and how fast it drives. It registers itself as the
// level's forklift so the game manager's buttons reach it (core/Vehicle.h).
#include <vector>

#include "core/StoredValue.h"
#include "core/Vehicle.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class OilShop;
namespace Velmor::Engines::Dravik::Base {
class PlayerOil;
}

enum class States { Parked = 0, Moving = 1 };
template <>
struct EnumNames<States> {
  static std::vector<std::string> names() { return {"Parked", "Moving"}; }
};

class Forklift : public Behaviour, public IVehicle {
  REFLECT(Forklift, Behaviour)
 public:
  static constexpr const char* kLevelKey = "Forklift_level";
  // The last model (three: levels 0, 1, 2).
  static constexpr int kMaxLevel = 2;
  static const StoredKey kLevelForm;

  // The driver while driving, null after leaving.
  Ref<Velmor::Engines::Dravik::Base::PlayerOil> player;
  // Where the player is put on leaving.
  Ref<Transform> exitPosition;
  // Where the player sits while driving, facing the forklift's way: placed so that what it carries (the stack in
  // front of it) rides on the forks. Without one the player stays where it got in.
  Ref<Transform> seat;
  Ref<Rigidbody> rBody;
  States state = States::Parked;
  // Signed speed along the forward axis (negative when reversing), units per second.
  float currentSpeed = 0;
  // Smoothed joystick angle in degrees.
  float angle = 0;
  float rigSpeed = 0;
  // Gear: true forward, false reverse.
  bool forward = true;
  // The scene object "ExitButton": shown only while driving.
  Ref<GameObject> exitButton;
  // Driver figure shown while driving.
  Ref<GameObject> drivingPlayer;
  Ref<OilShop> shop;
  // Target speed of the last physics step.
  float speed = 0;
  std::vector<float> maxSpeeds{7, 9, 11};
  float maxBackSpeed = 5;
  std::vector<float> accelerations{1.5f, 2.25f, 3};
  float deceleration = 8;
  std::vector<float> angularAccelerations{0.05f, 0.08f, 0.13f};
  // Body per level; only the current level's is active.
  std::vector<Ref<GameObject>> upgradeBodies;

  // Stored under "Forklift_level"; 0..2 (other stored values read as the nearest level).
  static int level();
  static void setLevel(int v);

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  // The player gets in by walking into the body, or onto the forks (their trigger is the forklift's too: the
  // forks stand out in front of the body, where a player coming along the side meets them first).
  void OnCollisionEnter(Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  // Stores the level, sets the forks' capacity to level + 1 and shows that level's body; a level outside the
  // models (0..kMaxLevel, and no further than the last of upgradeBodies) is clamped to them, with a warning.
  virtual void SetLevel(int _level);
  void OnGearChangeButtonClicked() override;
  void UpdateGearIcons() {}
  // The player gets in: forklift camera, boundaries, the driver figure, the exit button.
  void Enter(Velmor::Engines::Dravik::Base::PlayerOil* _player);
  // The player leaves, beside exitPosition.
  void Land() override;
  Transform* VehicleTransform() override { return transform(); }

 private:
  // Seats `who` if it is the player and the forklift stands parked.
  void Board(GameObject* who);
};
