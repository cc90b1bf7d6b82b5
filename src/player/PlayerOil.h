#pragma once
// The oil game's player: the framework player with an enable switch for the joystick, a slow fixed-rate
// turn while carrying (so the stack can sway and bend), capacity and speed levels bought as upgrades, the
// guidance arrow, and a hand for the fuel nozzle.
#include "framework/base/actors/Player.h"

namespace Velmor::Engines::Dravik::Main {
class ProductContainer;
}

namespace Velmor::Engines::Dravik::Base {

class PlayerOil : public Player {
  REFLECT(PlayerOil, Player)
 public:
  bool isJoystickEnabled = true;
  // The last smoothed turn step wanted while carrying (degrees); the carried stack bends by it.
  float lerpChangeAngle = 0;
  float _angle = 0;
  // Degrees per 60 fps frame (120 degrees a second with the default), whatever the frame rate.
  float angleChangeInFrame = 2;
  // The smoothed step under which a carrying player stops turning.
  static constexpr float kCarryTurnStop = 4;
  Ref<Transform> handTransform;
  // Shown over the player while something is in the hand (a pump's gun): at the level's distance the gun itself
  // is a few pixels. May be unset.
  Ref<GameObject> handCue;
  Ref<GameObject> arrow;
  Ref<Main::ProductContainer> Container;

  Vec3 permanetPosition() override;
  void setPermanetPosition(const Vec3& position) override;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Upgrade levels 1..3; other levels change nothing.
  virtual void SetCapacity(int _level);
  virtual void SetSpeed(int _level);

  Transform* GetHandTransform();
  void SetArrowTarget(Transform* target) override;
  void EnableJoystick() override;
  void DisableJoystick() override;
  // Off the ground while driving the forklift: no routines, no input, no collider, kinematic, hidden.
  void Deactivate();
  // Back on foot (routines are not restarted).
  void Activate();

  static constexpr int kMaxCapacityLevel = 3;
  static int CapacityForLevel(int level);    // 0 for levels outside 1..3
  static float SpeedForLevel(int level);     // 0 for levels outside 1..3

 private:
  bool carrying() const;
  void SetModelVisible(bool visible);
  bool seated_ = false;
};

}  // namespace Velmor::Engines::Dravik::Base
