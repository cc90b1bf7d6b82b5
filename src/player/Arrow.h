#pragma once
// The guidance arrow at the player's feet: points along the ground to a target and turns from red (at the
// distance it started from, or farther) through yellow to green (at the target).
//
// A caller (the driller, ...) holds the arrow with SetTarget until it lets go (`targetSet` false). While no
// caller holds it, the arrow guides to the next construction: the nearest open pay zone the player can pay in
// full; when none is affordable, the best way to money now (core/MoneySources.h: a pile holding money, a car
// nobody serves), with its first-time hint on the HUD; else the nearest open zone (docs/guidance.md). A target
// off the screen shows as a marker at the screen's edge, turned toward it. A HUD area that world signs keep out of
// and that has a CanvasGroup (the money bar) fades while the target or the player lies behind it.
#include <vector>

#include "core/MoneySources.h"
#include "platform/mesh/Renderer.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class Arrow : public Behaviour {
  REFLECT(Arrow, Behaviour)
 public:
  Ref<Transform> player;
  Ref<Transform> target;
  bool targetSet = false;
  Ref<SkinnedMeshRenderer> renderer;
  float initialDistance = 0;
  // Point to the next pay zone while no caller holds the arrow.
  bool guideToPayZones = true;
  // The zone chosen by the guide (null: none open, or a caller holds the arrow).
  Ref<Transform> guideTarget;
  // A screen-canvas element placed at the screen's edge toward an off-screen target; may be unset.
  Ref<RectTransform> offscreenMarker;
  // Share of the screen kept between the marker and the edge.
  float markerMargin = 0.07f;
  // The HUD's hint line (its object is shown while a hint is up); may be unset.
  Ref<Text> hintLabel;
  // The alpha of a HUD area (a SignFreeArea with a CanvasGroup: the money bar) while the target, the player or
  // the driven vehicle lies behind it on the screen [Limit: 0..1], and the seconds it takes to fade out or back
  // in [Limit: >= 0; 0 at once].
  float hudFadedAlpha = 0.3f;
  float hudFadeSeconds = 0.25f;

  void SetTarget(Transform* _target);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // What the arrow points at now: the caller's target, else the guide's; null for none.
  Transform* shownTarget() const;

  // Full saturation and brightness; hue in degrees.
  static Color ColorForDistance(float distance, float initialDistance);

  struct PayZoneChoice {
    Vec3 position;
    int due = 0;  // still to pay; 0 or less: paid
  };
  // The index of the nearest open zone whose due the money covers, else of the nearest open zone; -1 when
  // none is open. Ties go to the first listed.
  static int ChoosePayZone(const Vec3& from, int money, const std::vector<PayZoneChoice>& zones);
  // The index of the best offer: the highest priority, the nearest of those; -1 for none.
  static int ChooseOffer(const Vec3& from, const std::vector<MoneyOffer>& offers);
  // Where a marker for a target at viewport point `vp` (z < 0: behind the camera) sits on the screen, in
  // viewport units inside the margin, and the marker's turn in degrees (0: pointing up, counter-clockwise
  // positive). False when the target is on screen.
  static bool EdgePlacement(Vec3 vp, float margin, Vec2* at, float* degrees);

 private:
  void Guide();
  void ShowHint(const MoneyOffer* offer);
  void PlaceMarker();
  void FadeHud();
  float recheck_ = 0;
  float logIn_ = 0;
};
