/*
 * Runs the prospection pad from standing still to new petrol holes. Entering the trigger starts
 * InteractCR, which fills the ring frame by frame; a full ring calls Prospect, and a rewarded
 * video that succeeds starts ProspectCR. That routine opens the radar panel, draws one random
 * fraction for each missing hole and creates the holes as the radar's fill passes those fractions.
 * Its waits are ended by flags that tween callbacks set, and isActivated blocks a second run
 * meanwhile.
 */
#include "oil/ProspectionCenter.h"

#include <algorithm>

#include "core/GameServices.h"
#include "core/Lazy.h"
#include "framework/base/actors/Player.h"
#include "oil/OilShop.h"
#include "oil/PetrolHole.h"
#include "oil/StandStillRing.h"
#include "platform/physics/Colliders.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"


using Velmor::Engines::Dravik::Base::Player;

REGISTER_TYPE(ProspectionCenter) {
  t.Field("vcam", &ProspectionCenter::vcam);
  t.Field("maxPetrolHole", &ProspectionCenter::maxPetrolHole);
  t.Field("minDistanceFromCenter", &ProspectionCenter::minDistanceFromCenter);
  t.Field("maxDistanceFromCenter", &ProspectionCenter::maxDistanceFromCenter);
  t.Field("prospectionPoint", &ProspectionCenter::prospectionPoint);
  t.Field("animator", &ProspectionCenter::animator);
  t.Field("progressImage", &ProspectionCenter::progressImage);
  t.Field("adImage", &ProspectionCenter::adImage);
  t.Field("radarImage", &ProspectionCenter::radarImage);
}

namespace {
void SetAlpha(Image* image, float alpha) {
  if (!image) return;
  Color c = image->color;
  c.a = alpha;
  image->color = c;
}
}  // namespace

PetrolHolesArea* ProspectionCenter::Field() const {
  OilShop* shop = oilShopOwner.get();
  return shop ? shop->petrolholesArea.get() : nullptr;
}

Transform* ProspectionCenter::RadarPanel() const {
  Image* radar = radarImage.get();
  return radar ? radar->transform()->parent() : nullptr;
}

void ProspectionCenter::Awake() {
  // The owner has to be found first, because Field() reads it and gives null without it.
  oilShopOwner = GetComponentInParent<OilShop>(true);
  if (PetrolHolesArea* field = Field(); field && prospectionPoint)
    prospectionPoint->setPosition(field->transform()->position());
  if (Transform* panel = RadarPanel()) panel->gameObject()->SetActive(false);
  StartCoroutine(WaitForRewardedAdReady());
}

Routine ProspectionCenter::WaitForRewardedAdReady() {
  // Dimmed before the first poll, so entry is refused until a video is reported ready; the poll
  // repeats once a second.
  SetAlpha(adImage.get(), 0.5f);
  while (!GameServices::ads().isRewardedReady()) co_await WaitForSeconds(1.0f);
  SetAlpha(adImage.get(), 1.0f);
}

void ProspectionCenter::OnTriggerEnter(Collider& other) {
  if (other.gameObject()->tag != "Player" || isActivated) return;
  // 0.9 lies between the two alphas used here, 0.5 and 1, so the test needs no exact float
  // comparison.
  if (!adImage || adImage->color.a <= 0.9f) return;
  interactCoroutine = StartCoroutine(InteractCR());
}

void ProspectionCenter::OnTriggerExit(Collider& other) {
  if (other.gameObject()->tag != "Player") return;
  StandStillRing::Empty(progressImage.get());
  // Without this stop the loop would go on filling the ring and show the video to a player who has
  // left.
  if (!interactCoroutine.isNull()) StopCoroutine(interactCoroutine);
}

Routine ProspectionCenter::InteractCR() {
  while (!StandStillRing::Step(progressImage.get(), Time::deltaTime())) {
    // Step returns false for a missing ring, so without this exit the loop would never end.
    if (!progressImage) co_return;
    co_await WaitForEndOfFrame();
  }
  Prospect();
  StandStillRing::Celebrate(transform(), progressImage.get());
}

void ProspectionCenter::Prospect() {
  // The result arrives later, when the centre may be gone, so the callback holds a Ref and tests
  // it.
  Ref<ProspectionCenter> self = this;
  GameServices::ads().showRewarded([self](bool success) {
    if (success && self) self->StartCoroutine(self->ProspectCR());
  });
}

Routine ProspectionCenter::ProspectCR() {
  // Input stays off for the whole run and comes back in the last line; an early exit added in
  // between must enable it again.
  if (Player* p = Lazy::player.get()) p->DisableJoystick();
  Transform* panel = RadarPanel();
  if (panel) {
    panel->gameObject()->SetActive(true);
    panel->setLocalScale(Vec3::zero());
  }
  isActivated = true;
  int existing = static_cast<int>(Scene::current()->FindObjectsOfType<PetrolHole>().size());
  if (vcam) vcam->gameObject()->SetActive(true);
  if (panel) Tweens::Scale(panel, Vec3::one(), 1.0f);
  if (animator) animator->SetTrigger("DoAction");
  co_await WaitForSeconds(2.0f);

  _pending.clear();
  // With maxPetrolHole 5 and 3 existing holes, two fractions in 0..1 are drawn; at or above the
  // maximum none are, and the sweep runs without creating holes.
  for (int i = existing; i < maxPetrolHole; ++i) _pending.push_back(Random::value());
  _sweepDone = false;
  if (Image* radar = radarImage.get()) {
    // A sweep always starts from an empty radar: a second prospection starting full would drop every new
    // hole at once at the sweep's end.
    radar->SetFillAmount(0);
    Ref<ProspectionCenter> self = this;
    Ref<Image> radarRef = radar;
    Tweens::FillAmount(radar, 1, kSweepSeconds)
        .SetEase(Ease::Linear)
        .OnUpdate([self, radarRef] {
          if (!self || !radarRef) return;
          float fill = radarRef->fillAmount;
          auto& pending = self->_pending;
          // Fractions the sweep has passed move to the tail, are counted and then dropped, so each
          // yields one hole at most. At fill 0.5, {0.2, 0.7, 0.4} becomes {0.7 | 0.2, 0.4}: two
          // holes, both at 180 degrees, the sweep's angle now rather than their own fractions.
          auto passed = std::stable_partition(pending.begin(), pending.end(), [fill](float f) { return f >= fill; });
          int created = static_cast<int>(pending.end() - passed);
          pending.erase(passed, pending.end());
          PetrolHolesArea* field = self->Field();
          if (!field) return;
          for (int i = 0; i < created; ++i) {
            float r = Random::Range(self->minDistanceFromCenter, self->maxDistanceFromCenter);
            field->CreatePetrolHole(PetrolHolesArea::HolePosition(r, fill * 360.0f), "");
          }
          field->Save();
        })
        .OnComplete([self] {
          if (self) self->_sweepDone = true;
        });
  } else {
    _sweepDone = true;
  }
  // The second test ends the wait if the radar image disappears before the flag is set.
  co_await WaitUntil([this] { return _sweepDone || !radarImage; });
  co_await WaitForSeconds(1.0f);

  // Fetched again because the panel may have been destroyed during the waits above.
  panel = RadarPanel();
  // Without a panel no tween will set the flag, so it starts out true.
  _panelHidden = panel == nullptr;
  if (panel) {
    Ref<ProspectionCenter> self = this;
    Tweens::Scale(panel, Vec3::zero(), 0.3f).OnComplete([self] {
      if (self) self->_panelHidden = true;
    });
  }
  co_await WaitUntil([this] { return _panelHidden || !radarImage; });

  if (vcam) vcam->gameObject()->SetActive(false);
  if (animator) animator->SetTrigger("DoAction");
  isActivated = false;
  // The earlier poll ended with the badge at full alpha; a new one dims it until the next video is
  // ready.
  StartCoroutine(WaitForRewardedAdReady());
  if (Player* p = Lazy::player.get()) p->EnableJoystick();
}
