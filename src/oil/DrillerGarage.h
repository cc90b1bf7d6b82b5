#pragma once
// The driller garage: the player stands still on its pad and a new driller drives out with the player inside.
// After each new driller a countdown runs (the production time); during it another driller costs a rewarded
// video. At start the garage re-creates its saved drillers in number order. DrillerConstructor builds the
// garage's hall under the garage and opens its door.
#include <string>
#include <vector>

#include "core/StoredValue.h"
#include "framework/main/buildings/Constructor.h"
#include "platform/anim/Animator.h"
#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Driller;

class DrillerGarage : public Behaviour {
  REFLECT(DrillerGarage, Behaviour)
 public:
  Ref<Animator> animator;
  // The pad and signs; active only when unlocked.
  Ref<GameObject> unlockGameobject;
  int maxDrillerAmount = 5;
  int drillerProductionTime = 20;
  // Oil a new driller starts with (raised by the oil shop's upgrade).
  float oilAmountForDriller = 100;
  Ref<Image> progressImage;
  Ref<Text> timerText;
  TemplateRef drillerPrefab;
  Ref<GameObject> adImageGameobject;
  int activeDrillerCount = 0;
  RoutineHandle interactCoroutine;
  // Building the garage's constructor unlocks the garage at once, for a level without a pallet gate
  // (`PaletteCheck`); the oil level has the gate, which unlocks it once the second pallet is put down, and
  // leaves this off.
  bool unlockWhenBuilt = false;
  // Drillers the garage owns from the very first start (the pre-placed rig's yard): numbers below this count
  // as handed out and are restored like saved ones.
  int startingDrillers = 0;
  // Whether the garage makes drillers (a pad hands them out). One that does not (the pre-placed rig's yard)
  // owns its starting drillers alone: a number beyond them without a saved state is a damaged counter, not a
  // driller on its way out, and never comes back as a fresh rig full of oil.
  bool makesDrillers = true;

  // Stored under the garage's object name.
  static const StoredKey kUnlockedKey, kTimerKey, kCounterKey;
  bool unlocked() const;
  void setUnlocked(bool v);
  int timer() const;
  void setTimer(int v);
  int drillerCounter() const;
  void setDrillerCounter(int v);

  // Upgrade slots: levels 1..3; other levels change nothing.
  virtual void SetOilAmount(int _level);
  virtual void SetDrillerProductionTime(int _level);

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void AddDriller(int _id);
  void BuildDriller(int _id);
  void Unlock();
  void SetTimer();
  // "02:05"; "Build\nDriller" at 0 or below.
  static std::string TimerText(int seconds);

  Routine StartCR();
  Routine InteractCR();
  Routine WaitForRewardedAdReady();

 private:
  bool badgeShown() const;
  // Numbers below drillerCounter() with a saved state, in order: the drillers a start restores.
  std::vector<int> SavedDrillerNumbers() const;
  RoutineHandle _badgeRoutine;
  mutable StoredInt _unlocked{kUnlockedKey, Stored::ByName(this), 0, Stored::Flag()};
  // A countdown never runs below 0.
  mutable StoredInt _timer{kTimerKey, Stored::ByName(this), 0, Stored::AtLeast(0, "a countdown ends at 0")};
  // Numbers handed out so far (drillers that used up their oil keep theirs).
  mutable StoredInt _counter{kCounterKey, Stored::ByName(this), 0, Stored::AtLeast(0, "numbers count up from 0")};
};

class DrillerConstructor : public Velmor::Engines::Dravik::Main::Constructor {
  REFLECT(DrillerConstructor, Constructor)
 public:
  Ref<DrillerGarage> drillerGarage;

  void Init(Velmor::Engines::Dravik::Base::BuildingBase* _owner) override;
  void Build(bool _animate) override;
};
