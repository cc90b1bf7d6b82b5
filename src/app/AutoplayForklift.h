#pragma once
// The autoplay bot's forklift runs: when an output machine's bottom pallet is loaded, the bot walks into the
// forklift, drives to the machine's approach point and into its pallet stack, carries what the forks lifted to
// the drop zone for that barrel kind ("GasDropZone" for fuel, a factory for green barrels, "DropZone" for the
// rest), and gets out with the on-screen exit button. With no machine's pallet waiting it fetches a factory's
// full pallet of rolls or tires for its goods drop (AutoplayGoods). It steers with the joystick only, like a player.
#include "app/PlayerSteering.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"

class GameObject;
class Forklift;
namespace Velmor::Engines::Dravik::Base {
class Player;
}

class AutoplayForklift {
 public:
  enum class Leg { None, Board, Approach, Load, Deliver, Unload, Leave, DeliverApproach, Retreat };

  // Whether a run is worth starting now: a parked forklift and a machine with a loaded bottom pallet whose
  // barrels a drop zone takes (or a pallet left on the forks that its zone takes now).
  bool WorkWaiting();
  // The player sits in the forklift (a bot starting then takes the run over).
  bool Driving();
  // Starts a run (call when WorkWaiting() and the bot has nothing else to do, or when Driving()).
  void Start();
  // Sets the joystick for the coming frame while a run is on; false once it is over.
  bool Frame(float dt);
  bool active() const { return leg_ != Leg::None; }
  Leg leg() const { return leg_; }

 private:
  void Next(Leg leg, GameObject* target);
  void Finish(const char* why);
  // Forks' pallet count plus their barrels: a leg that stops changing it is over.
  int ForksLoad() const;
  GameObject* DeliveryZone() const;
  // Towards `zone`, by its "Approach" point first where it has one (a zone reached round what stands in the way).
  void DeliverTo(GameObject* zone);
  // The stick towards `to` while driving, backing out with the gear button when the forklift sticks fast.
  Vec2 Drive(Velmor::Engines::Dravik::Base::Player* p, const Vec3& to, float dt);
  static void ClickGear();

  Leg leg_ = Leg::None;
  Ref<Forklift> forklift_;
  Ref<GameObject> target_;
  Ref<GameObject> stack_;
  float legTime_ = 0;
  float still_ = 0;
  int lastLoad_ = 0;
  float stuckFor_ = 0;  // seconds since stuckAt_ was taken
  Vec3 stuckAt_{};
  float reverse_ = 0;   // seconds of backing out left
  float detour_ = 0;    // seconds of driving along detourWay_ left
  float side_ = 1;      // the side it backs out to, changed each time
  Vec3 detourWay_{};
  PlayerSteering::Walker walker_;  // the walk to the forklift
};
