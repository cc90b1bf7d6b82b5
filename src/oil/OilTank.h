#pragma once
// The oil tank: the store between the rigs and the robotic arms. Plugged-in rigs are pumped dry one unit at a
// time, in slot order; arms reserve oil before they take it. Volume, level and the two one-time flags live
// in the store; reservations and which rig sits in which slot are rebuilt at run time (arms re-reserve,
// rigs reclaim their slot when they load).
#include <string>
#include <vector>

#include "core/MoneySources.h"
#include "core/StoredValue.h"
#include "framework/base/upgrades/IUpgradable.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/mesh/Renderer.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class Driller;
class OilTank;
namespace Velmor::Engines::Dravik::Main {
class ProductCapacityCanvas;
}

// One hose slot of the tank.
struct OilTankDrillerConnection {
  REFLECT_RECORD(OilTankDrillerConnection)
  // A plugged-in hose end becomes a child of this node.
  Ref<Transform> tankSlot;
  // The rig plugged in here; null for a free slot. Not saved: a connected rig claims its slot when it loads.
  Ref<Driller> driller;

  // Position of this record in the tank's list (what a rig saves as its slot); −1 when it is not the tank's.
  int GetIndex(OilTank* _tankOwner) const;
};

// A way to money for the guidance arrow (core/MoneySources.h): while the player carries a rig's hose and a slot
// is free, plug it in here (a tank full of rigs points nowhere until one finishes).
class OilTank : public Behaviour, public Velmor::Engines::Dravik::Base::IUpgradable, public IMoneySource {
  REFLECT(OilTank, Behaviour)
 public:
  static constexpr const char* kCurrentVolumeKey = "OilTankCurrentVolume";
  static constexpr const char* kProspectionUnlockedKey = "ProspectionUnlocked";
  static constexpr const char* kLevelKey = "OilTankLevel";
  static const StoredKey kVolumeForm, kProspectionForm, kLevelForm;
  // Below this the warning sign comes up; it goes away again only at kWarningHide or more.
  static constexpr int kWarningShow = 40;
  static constexpr int kWarningHide = 100;

  // The hose slots, in pumping order.
  std::vector<OilTankDrillerConnection> connections;
  // Capacity per level (index = level).
  std::vector<int> _tankVolumes{500, 1000, 2000};
  int maxVolume = 0;
  // Oil moved from one rig per pumping step.
  int volumeTransferPerPipe = 1;
  Ref<GameObject> exclamationCanvas;
  Ref<SkinnedMeshRenderer> smrBlend;  // scene data; no code reads it
  // One model per level; only the current level's is active.
  std::vector<Ref<GameObject>> oilTanks;
  Ref<Velmor::Engines::Dravik::Main::ProductCapacityCanvas> _productCapacityCanvas;
  // One per model, same order as oilTanks; layer 1's weight shows the fill.
  std::vector<Ref<Animator>> _tankAnimators;
  Ref<Animator> _currentAnimator;
  Ref<ParticleSystem> confettiFx;
  // Oil promised to robotic arms and not taken yet (memory only).
  int _reservedVolume = 0;

  // Stored values: the volume (500 when missing) within the capacity of the stored level, the level within the
  // table of capacities.
  int _currentVolume() const;
  void set_currentVolume(int v);
  int _isProspectionUnlocked() const;
  void set_isProspectionUnlocked(int v);
  // 0..2; a stored value outside that range reads as the nearest level.
  int _level() const;
  // The capacity of the stored level (the bound of the stored volume).
  int levelCapacity() const;
  void set_level(int v);

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  int GetRemainingVolume() const;
  // Capped at maxVolume; the excess is dropped.
  void AddVolume(int volume);
  // Floored at 0; the shortfall is dropped. Reservations are not touched.
  void UseVolume(int volume);
  bool CanReserveVolume(int volume) const;
  void ReserveVolume(int volume);
  void UnReserveVolume(int volume);
  // The first free slot gets the rig and is returned; null when every slot is taken.
  OilTankDrillerConnection* Connect(Driller* _driller);
  // Fill shown on the model's layer 1 and on the sign; the low-oil warning with its hysteresis.
  void UpdateOilWeight();

  void Upgrade() override;
  void LoadUpgrades() override;
  bool MoneyOfferNow(MoneyOffer& out) override;

  // Set up from the stored values, then pump forever.
  Routine TankCR();

 private:
  void ShowVolume();
  mutable StoredInt _volume{kVolumeForm, Stored::Global(this), 500,
                            Stored::Between(0, std::function<int()>([this] { return levelCapacity(); }),
                                            "the tank's capacity at its level")};
  mutable StoredInt _prospection{kProspectionForm, Stored::Global(this), 0, Stored::Flag()};
  mutable StoredInt _levelValue{kLevelForm, Stored::Global(this), 0,
                                Stored::Between(0, std::function<int()>([this] {
                                  return std::max(0, static_cast<int>(_tankVolumes.size()) - 1);
                                }), "the tank's level table")};
};

// Reveals `dependentObject` once a hose has ever been plugged into the tank.
class OilConnectionCheck : public Behaviour {
  REFLECT(OilConnectionCheck, Behaviour)
 public:
  static constexpr const char* kConnectionMadeKey = "IsConnectionMade";
  static const StoredKey kConnectionMadeForm;
  static inline bool isCompleted = false;
  Ref<GameObject> dependentObject;

  void Awake() override;
  // Called each time a hose is plugged in.
  static void Complete();
  Routine Check();
};

// Marks the production line's object; nothing reads it yet.
class OilProductionLine : public Behaviour {
  REFLECT(OilProductionLine, Behaviour)
};
