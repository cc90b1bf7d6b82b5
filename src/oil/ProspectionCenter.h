#pragma once
// The prospection centre: the player stands still on its pad while a rewarded video is ready, watches it,
// and a radar sweep then reveals new petrol holes round the field until it holds maxPetrolHole again. The
// video badge's alpha doubles as the "a video is ready" flag (0.5 not ready, 1 ready).
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"

class OilShop;
class PetrolHolesArea;

class ProspectionCenter : public Behaviour {
  REFLECT(ProspectionCenter, Behaviour)
 public:
  // A sweep takes this long from empty to a full turn.
  static constexpr float kSweepSeconds = 10;

  Ref<OilShop> oilShopOwner;
  Ref<VirtualCamera> vcam;
  int maxPetrolHole = 0;
  float minDistanceFromCenter = 2;
  float maxDistanceFromCenter = 20;
  Ref<Transform> prospectionPoint;
  Ref<Animator> animator;
  Ref<Image> progressImage;
  Ref<Image> adImage;
  // Its fill is the sweep's angle as a share of a turn; its parent is the radar panel.
  Ref<Image> radarImage;
  RoutineHandle interactCoroutine;
  bool isActivated = false;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void Prospect();
  Routine ProspectCR();
  Routine InteractCR();
  Routine WaitForRewardedAdReady();

 private:
  PetrolHolesArea* Field() const;
  Transform* RadarPanel() const;
  // The sweep's fractions not passed yet.
  std::vector<float> _pending;
  bool _sweepDone = false;
  bool _panelHidden = false;
};
