#pragma once
// An upgrade pad: the player walking onto its trigger opens the popup of the nearest Upgrader above it (the
// template at `resourcePath`), walking off closes it. A pad opens once per visit: after the popup has opened
// the player must leave before it opens again, and while the last popup is still sliding out nothing opens.
#include <string>

#include "framework/main/upgrades/Upgrader.h"
#include "platform/routine/Routine.h"

namespace Velmor::Engines::Dravik::Main {

class UpgradePopupInteractor : public Behaviour {
  REFLECT(UpgradePopupInteractor, Behaviour)
 public:
  std::string resourcePath;
  // The pad does nothing while set (the level's data, or the tuning table).
  bool disable = false;
  // Found at the end of the first frame, once the scene's upgraders have started.
  Ref<Upgrader> upgrader;
  bool canOpen = true;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Routine FindUpgraderCR();
};

}  // namespace Velmor::Engines::Dravik::Main
