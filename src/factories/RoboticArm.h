#pragma once
// The robotic arm at the head of the production line: while a machine waits for a barrel, the tank holds
// enough unreserved oil and an empty barrel lies in its in-hole container, its working animation runs. The
// animation's "Grab" event takes the last barrel into the hand and its "Release" event sends the barrel
// down the line to the machine at the head of the request queue, which fills it and rolls it onto a pallet.
#include <deque>
#include <vector>

#include "core/StoredValue.h"
#include "factories/InholeProductContainer.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/anim/Animator.h"
#include "platform/routine/Routine.h"

class OilTank;
class OutputMachine;

class RoboticArm : public Behaviour {
  REFLECT(RoboticArm, Behaviour)
 public:
  static constexpr const char* kIntroKey = "CameraZoomForCraneArea";
  // How long each camera visit of the first introduction holds (and every flight after it in that run).
  static constexpr float kIntroHoldSeconds = 0.1f;
  static const StoredKey kIntroForm;
  // Oil a machine needs free in the tank before the arm takes a barrel.
  static constexpr int kOilToStart = 10;

  // Where empty barrels arrive (the scene's one in-hole container when not set).
  Ref<InholeProductContainer> inholeProductContainer;
  Ref<Velmor::Engines::Dravik::Base::ProductItem> _barrelItemOnHand;
  Ref<Transform> roboticHand;
  Ref<Transform> handPlacement;
  int oilPerPump = 10;
  // The arm is in its working cycle.
  bool handAnimPlaying = false;
  // "OpenTrigger" starts the working cycle, "CloseTrigger" ends it.
  Ref<Animator> roboticArmAnimator;
  // Registered machines, sorted by index.
  std::vector<Ref<OutputMachine>> outputMachines;
  // Head of the production line, where a released barrel goes first.
  Ref<Transform> startTransform;
  // The oil source (the scene's tank when not set).
  Ref<OilTank> tank;
  // An empty pallet, created when a machine's top pallet is full.
  Velmor::Engines::Dravik::Main::ProductDefinition* palletteDefinition = nullptr;
  // Segment i of the main lane shows once a machine with index >= i exists.
  std::vector<Ref<GameObject>> mainLaneParts;
  // Seconds of main-lane travel per lane step.
  float mainLaneConstantTimePerLane = 1;
  // Machine indices waiting for a barrel, oldest first.
  std::deque<int> productionRequestIndexQueue;

  void Awake() override;

  void AddOutputMachine(OutputMachine* machine);
  // A request waits and the tank can reserve kOilToStart.
  bool ProductionAvailable();
  // Animation events of the working cycle.
  void Grab();
  void Release();
  // Queues the first machine that may ask for a barrel.
  void RequestProduction();
  // A machine asks for its next barrel: its lane joins the end of the queue.
  void RequestBarrel(int laneIndex);

 private:
  Routine ProductionRoutine();
  Routine ProductionLineRoutine(Ref<Velmor::Engines::Dravik::Base::ProductItem> barrel);
  OilTank* Tank();
  void IntroduceArea();
  StoredInt _introduced{kIntroForm, Stored::Global(this), 0, Stored::Flag()};
};
