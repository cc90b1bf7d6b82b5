/*
 * Runs an oil rig from the garage to the end of its oil. Driller::Init or Driller1::SetUp either
 * hands the rig to the player through Enter or stands it up deployed. While player is set,
 * FixedUpdate steers it and DetectorCR signals how near a free hole is; Construct ends the drive,
 * and ConstructCR deploys the rig, binds a hole and saves. For a Driller, PlayerDrillConnecter
 * then carries the hose to the tank, UseVolume drains the oil and Finished removes the rig.
 * drillerState is what gets saved, so changes to it must come before SaveState.
 */
#include "oil/Driller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "camera/CameraFocusManager.h"
#include "camera/ShotCopy.h"
#include "core/GameManager.h"
#include "core/GameSounds.h"
#include "core/Lazy.h"
#include "core/PlayArea.h"
#include "core/SceneUtility.h"
#include "core/UnlockRequests.h"
#include "core/GameServices.h"
#include "framework/base/actors/Player.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "oil/DrillerGarage.h"
#include "oil/OilShop.h"
#include "oil/OilTank.h"
#include "oil/PetrolHole.h"
#include "platform/json/FieldJson.h"
#include "platform/log/Log.h"
#include "platform/physics/Collision.h"
#include "platform/rope/Rope.h"
#include "platform/services/Haptics.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"

using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::TransformExtensions;
using Velmor::Engines::Dravik::Main::ProductCapacityCanvas;

REGISTER_RECORD(DrillerState) {
  t.Field("position", &DrillerState::position);
  t.Field("isConstructed", &DrillerState::isConstructed);
  t.Field("connectedSlotId", &DrillerState::connectedSlotId);
  t.Field("oilAmount", &DrillerState::oilAmount);
  t.Field("petrolHole", &DrillerState::petrolHole);
  t.Field("initialAmount", &DrillerState::initialAmount);
  t.Field("storageKey", &DrillerState::storageKey);
}

REGISTER_TYPE(DrillerBase) {
  t.Field("detectorImage", &DrillerBase::detectorImage);
  t.Field("exitPosition", &DrillerBase::exitPosition);
  t.Field("truckAnimator", &DrillerBase::truckAnimator);
  t.Field("drillerAnimator", &DrillerBase::drillerAnimator);
  t.Field("ropeStart", &DrillerBase::ropeStart);
  t.Field("ropeEnd", &DrillerBase::ropeEnd);
  t.Field("frontWheelPivots", &DrillerBase::frontWheelPivots);
  t.Field("wheels", &DrillerBase::wheels);
  t.Field("isInitializedAtStart", &DrillerBase::isInitializedAtStart);
  t.Field("camDistance", &DrillerBase::camDistance);
  t.Field("speed", &DrillerBase::speed);
  t.Field("acceleration", &DrillerBase::acceleration);
  t.Field("angularAcceleration", &DrillerBase::angularAcceleration);
  t.Field("maxHoleDistance", &DrillerBase::maxHoleDistance);
  t.Field("isConstructed", &DrillerBase::isConstructed);
  t.Field("_productCapacityCanvas", &DrillerBase::_productCapacityCanvas);
  t.Field("drillerState", &DrillerBase::drillerState);
  t.Method("Construct", &DrillerBase::Construct);
}

REGISTER_TYPE(Driller) {
  t.Field("hp", &Driller::hp);
  t.Field("drip", &Driller::drip);
  t.Field("detectorImages", &Driller::detectorImages);
  t.Field("oilSpillfxList", &Driller::oilSpillfxList);
  t.Field("detectorDistanceOffset", &Driller::detectorDistanceOffset);
  t.Field("detectorDistanceMaxLimit", &Driller::detectorDistanceMaxLimit);
  t.Field("strokeCircle", &Driller::strokeCircle);
  t.Field("alphaCircle", &Driller::alphaCircle);
}

REGISTER_TYPE(Driller1) { t.Field("storageKey", &Driller1::storageKey); }
REGISTER_TYPE(PlayerDrillConnecter) {}
REGISTER_TYPE(OilDripPlane) {}

namespace {

// wrap(x) and delta(from, to) of the driving rules, in degrees.
float Wrap(float x) { return Mathf::Clamp(x - 360.0f * std::floor(x / 360.0f), 0.0f, 360.0f); }
// Signed shortest turn, in (-180, 180]: from 350 to 10 it is 20, from 10 to 350 it is 340 - 360 =
// -20.
float Delta(float from, float to) {
  float d = Wrap(to - from);
  return d > 180.0f ? d - 360.0f : d;
}

void SetAlpha(Graphic* g, float alpha) {
  if (!g) return;
  Color c = g->color;
  c.a = alpha;
  g->color = c;
}

// Red at c <= 0 to green at c = 1 through yellow (hue along the short way), full saturation and brightness.
Color CloseColor(float c) {
  float h = Mathf::Clamp01(c) / 3.0f * 6.0f;  // 0..2 on the six-sector wheel
  if (h <= 1) return Color(1, h, 0, 1);
  return Color(2 - h, 1, 0, 1);
}

// The live shot the view stays on. During a focus flight the flight's own shot shows; it follows the area shown
// and goes when the flight ends, so a driller that took it would drive off while the view stayed behind.
VirtualCamera* LiveCamera() { return ShotCopy::Live(CameraFocusManager::kPriority); }

}  // namespace

// --- the save record ---------------------------------------------------------------------------------

const StoredKey DrillerState::kRecordKey{"Driller", "garage object_number", "", kKeySuffix};
const StoredKey DrillerBase::kFirstInputConnectedForm{"Driller", "", kFirstInputConnectedKey, ""};

namespace {
// The record is copied with its driller; the value is made for each read and write.
StoredRecord<DrillerState> RecordOf(const std::string& storageKey) {
  return StoredRecord<DrillerState>(DrillerState::kRecordKey, Stored::Given(nullptr, [storageKey] { return storageKey; }));
}

StoredInt& FirstInputConnected() {
  static StoredInt connected{DrillerBase::kFirstInputConnectedForm, Stored::Global(), 0, Stored::Flag()};
  return connected;
}
}  // namespace

DrillerState::DrillerState(std::string _storageKey) : storageKey(std::move(_storageKey)) {
  StoredRecord<DrillerState> record = RecordOf(storageKey);
  DrillerState saved;
  // A damaged record: the driller starts from the defaults (with the warning).
  if (!record.get(saved, "a new driller's state")) return;
  // The key asked for wins over the one inside the record, so later saves go back to the same
  // place.
  saved.storageKey = storageKey;
  // Fields only a damaged record holds: each is put in range, all named in one warning. (A rig at or below 0 oil
  // is finished, whatever it holds.)
  std::string was, now;
  auto fix = [&was, &now](const char* field, auto before, auto after) {
    was += fmt::format("{0}{1} {2}", was.empty() ? "" : ", ", field, before);
    now += fmt::format("{0}{1} {2}", now.empty() ? "" : ", ", field, after);
  };
  // Comes before the oil check, which uses the corrected amount as its ceiling: an infinite
  // initialAmount becomes 0, positive oil is then cut to 0, and Init treats the rig as finished.
  if (!std::isfinite(saved.initialAmount) || saved.initialAmount < 0 || saved.initialAmount > kMaxRigOil) {
    float now = std::isfinite(saved.initialAmount) ? std::clamp(saved.initialAmount, 0.0f, kMaxRigOil) : 0.0f;
    fix("initialAmount", saved.initialAmount, now);
    saved.initialAmount = now;
  }
  // NaN needs its own test because comparisons with it are false. With an initialAmount of 500, a
  // saved 650 becomes 500; negative infinity falls to the next branch and becomes 0.
  if (std::isnan(saved.oilAmount) || saved.oilAmount > saved.initialAmount) {
    float now = std::isnan(saved.oilAmount) ? 0.0f : saved.initialAmount;
    fix("oilAmount", saved.oilAmount, now);
    saved.oilAmount = now;
  } else if (saved.oilAmount < -kMaxRigOil) {
    fix("oilAmount", saved.oilAmount, 0);
    saved.oilAmount = 0;
  }
  if (saved.connectedSlotId < -1) {
    fix("connectedSlotId", saved.connectedSlotId, -1);
    saved.connectedSlotId = -1;
  }
  // A rig off the level's ground comes back at the record's default position (its hole binds it again by name).
  if (!PlayArea::Holds(saved.position)) {
    Vec3 fresh = DrillerState{}.position;
    fix("position", fmt::format("({0}, {1}, {2})", saved.position.x, saved.position.y, saved.position.z),
        fmt::format("({0}, {1}, {2})", fresh.x, fresh.y, fresh.z));
    saved.position = fresh;
  }
  if (!was.empty())
    record.WarnOnce(was, now,
                    "out of range: oil 0 to the rig's full amount, a tank slot or -1, a position on " + PlayArea::Source());
  *this = saved;
}

void DrillerState::SetData() const { RecordOf(storageKey).set(*this); }

// --- shared driller behaviour ------------------------------------------------------------------------

int DrillerBase::isFirstInputConnected() { return FirstInputConnected().get(); }
void DrillerBase::setisFirstInputConnected(int v) { FirstInputConnected().set(v); }

// The casts cut the fraction off: 0.9 oil left shows as 0, although the rig is finished only at 0
// or below.
void DrillerBase::ShowOil() {
  if (_productCapacityCanvas)
    _productCapacityCanvas->SetText(static_cast<int>(drillerState.oilAmount), static_cast<int>(drillerState.initialAmount));
}

void DrillerBase::RigLook() {
  transform()->setEulerAngles({0, -180, 0});
  if (truckAnimator) truckAnimator->gameObject()->SetActive(false);
  if (drillerAnimator) drillerAnimator->gameObject()->SetActive(true);
}

void DrillerBase::GiveHoseToPlayer(float height) {
  Player* p = Lazy::player.get();
  Transform* end = ropeEnd.get();
  if (!p || !end) return;
  end->SetParent(p->transform(), false);
  end->setLocalPosition({0, height, 0});
}

OilTank* DrillerBase::Tank() const { return Scene::current() ? Scene::current()->FindObjectOfType<OilTank>(true) : nullptr; }

// Null when every hole is taken; horizontal then keeps the caller's value, so test the result
// before using the distance. Height is left out of that distance.
PetrolHole* DrillerBase::NearestFreeHole(float* horizontal) const {
  std::vector<PetrolHole*> free;
  for (PetrolHole* h : Scene::current()->FindObjectsOfType<PetrolHole>())
    if (!h->driller) free.push_back(h);
  PetrolHole* nearest = TransformExtensions::GetClosestObject(free, transform()->position());
  if (nearest && horizontal)
    *horizontal = VectorExtensions::DistanceXZ(nearest->transform()->position(), transform()->position());
  return nearest;
}

void DrillerBase::FindClosestPetrolHole() {
  float d = 0;
  PetrolHole* hole = NearestFreeHole(&d);
  if (!hole || d >= maxHoleDistance) return;
  if (auto* self = dynamic_cast<Driller*>(this)) hole->driller = self;
  // The bonus grows linearly with nearness: with a limit of 10, a hole holding 400 at distance 2.5
  // adds 0.75 * 400 = 300. At the limit or beyond, the function has already returned with no hole
  // bound.
  float bonus = (maxHoleDistance - d) / maxHoleDistance * static_cast<float>(hole->oilAmount);
  drillerState.oilAmount += bonus;
  // The full amount rises with the oil, so the canvas starts full and the loading rule that oil
  // may not exceed initialAmount holds.
  drillerState.initialAmount = drillerState.oilAmount;
  // The hole is stored by object name and searched for again at load, so renaming a hole in the
  // level cuts saved rigs off from it.
  drillerState.petrolHole = hole->gameObject()->name;
  petrolHole = hole;
}

void DrillerBase::PlaceDeployed() {
  if (rBdoy) {
    rBdoy->velocity = Vec3::zero();
    rBdoy->angularVelocity = Vec3::zero();
    rBdoy->isKinematic = true;
  }
  isConstructed = true;
  if (drillerCanvas) drillerCanvas->SetActive(false);
  transform()->setPosition(drillerState.position);
  if (rBdoy) rBdoy->setPosition(drillerState.position);
}

// Puts the player in the seat: the object is hidden, but the kept player pointer still supplies
// the joystick in FixedUpdate and tells OnCollisionEnter that the rig is taken. Canvas and shop
// must be set beforehand, or their steps are skipped.
void DrillerBase::Enter(Player* _player) {
  if (!_player) return;
  if (drillerCanvas) drillerCanvas->SetActive(true);
  if (shop && shop->boundaries) shop->boundaries->SetActive(true);
  player = _player;
  _player->gameObject()->SetActive(false);
  Vehicles::driven = this;
  vCam = LiveCamera();
  if (vCam) vCam->follow = transform();
  drillerState.position = transform()->position();
  SaveState();
  if (vCam && vCam->hasFramingBody()) vCam->cameraDistance = camDistance;
  // The detector loop has no end of its own; Construct stops it through this handle.
  decectorCoroutine = StartCoroutine(DetectorCR());
}

// Undoes Enter, and can run without a player. The player is set down at exitPosition, transform
// and body both, before the pointer is cleared.
void DrillerBase::Exit() {
  if (drillerCanvas) drillerCanvas->SetActive(false);
  if (shop && shop->boundaries) shop->boundaries->SetActive(false);
  if (rBdoy) rBdoy->velocity = Vec3::zero();
  Player* p = player.get();
  if (p) p->gameObject()->SetActive(true);
  if (vCam && p) vCam->follow = p->transform();
  if (p && exitPosition) p->transform()->setPosition(exitPosition->position());
  if (p && p->rbody) p->rbody->setPosition(p->transform()->position());
  player = nullptr;
  // Cleared only when this rig still holds it, so another vehicle keeps its claim.
  if (Vehicles::driven == this) Vehicles::driven = nullptr;
  if (vCam && vCam->hasFramingBody()) vCam->cameraDistance = 18;
}

void DrillerBase::OnDestroy() { Vehicles::Forget(this); }

void DrillerBase::Construct() {
  if (isConstructed) return;
  if (!decectorCoroutine.isNull()) StopCoroutine(decectorCoroutine);
  // Set before Exit puts the player down at exitPosition: OnCollisionEnter ignores a constructed
  // rig, so a touch there cannot start the drive again. It also makes a second Construct call
  // return at once.
  isConstructed = true;
  if (rBdoy) rBdoy->isKinematic = true;
  Exit();
  StartCoroutine(ConstructCR());
}

PlayerDrillConnecter* DrillerBase::CarrierOf(Player* _player) {
  if (!_player) return nullptr;
  auto* carrier = _player->GetComponent<PlayerDrillConnecter>();
  return carrier ? carrier : _player->gameObject()->AddComponent<PlayerDrillConnecter>();
}

void DrillerBase::OnCollisionEnter(Collision& collision) {
  if (isConstructed || player || !collision.gameObject || collision.gameObject->tag != "Player") return;
  if (auto* p = collision.gameObject->GetComponent<Player>()) Enter(p);
}

void DrillerBase::FixedUpdate() {
  Player* p = player.get();
  if (!p) return;
  Drive(p->joystickDirection(), Time::fixedDeltaTime());
}

// One physics step of the drive. The stick gives a heading relative to the camera, angle eases
// toward it, and both the body's turn and its velocity follow angle, so a change of direction
// takes several steps to reach the motion.
void DrillerBase::Drive(Vec2 j, float dt) {
  Rigidbody* body = rBdoy.get();
  if (!body) return;
  float mag = j.magnitude();
  // Closes dt * acceleration of the gap each step: with a step of 0.02 and an acceleration of 5,
  // that is 10%.
  currentSpeed = Mathf::Lerp(currentSpeed, mag * speed, dt * acceleration);
  GameSounds::Hold(this, "engine_driller");
  float cameraYaw = Lazy::mainCameraTransform ? Lazy::mainCameraTransform->eulerAngles().y : 0.0f;
  // Turns the stick's angle, counted from the right, into a yaw counted from straight ahead: up
  // (0, 1) gives 90 - 90 = 0 and right (1, 0) gives 90, each plus the camera's yaw.
  float heading = 90.0f - std::atan2(j.y, j.x) * (180.0f / std::numbers::pi_v<float>) + cameraYaw;
  // Eased along the shortest turn, so going from 350 to 10 passes through 0 and not back through
  // 180. A step of 0.02 covers 6% of the gap.
  angle += Mathf::Clamp01(3 * dt) * Delta(angle, heading);
  float bodyYaw = body->rotation().eulerAngles().y;
  float steer = mag > 0.01f ? Delta(bodyYaw, angle) : 0.0f;
  for (auto& pivot : frontWheelPivots) {
    Transform* t = pivot.get();
    if (!t) continue;
    float y = t->localEulerAngles().y;
    // The front wheels aim at 0.8 of the remaining turn: with the body 50 degrees off they head
    // for 40, covering 20% of the gap per 0.02 s step.
    t->setLocalEulerAngles({0, y + Mathf::Clamp01(10 * dt) * Delta(y, 0.8f * steer), 0});
  }
  for (auto& wheel : wheels)
    if (Transform* t = wheel.get()) t->Rotate({0, 0, currentSpeed * dt * 10});
  float d = Delta(bodyYaw, angle);
  if (currentSpeed > 0)
    body->angularVelocity = {0, d * mag * angularAcceleration, 0};
  else
    body->angularVelocity = body->angularVelocity + (Vec3::zero() - body->angularVelocity) * Mathf::Clamp01(dt);
  Vec3 target = Vec3::zero();
  if (!Player::NoInput(j)) {
    float a = angle * kDeg2Rad;
    target = {std::sin(a) * currentSpeed, 0, std::cos(a) * currentSpeed};
  }
  // Takes 3% of the gap per physics step, about half of it after 23 steps. The share does not
  // scale with dt, so another step length changes how heavy the rig feels.
  body->velocity = body->velocity + (target - body->velocity) * 0.03f;
}

// --- the garage's driller ----------------------------------------------------------------------------

void Driller::Init(DrillerGarage* _owner, int _id) {
  // An id of -1 asks for a new rig, which takes the garage's counter as its number and moves the
  // counter on: at 3, a garage object named G gives the key G_3 and the counter becomes 4. Other
  // ids reload that rig's record.
  bool fresh = _id == -1;
  int number = _id;
  if (fresh && _owner) {
    number = _owner->drillerCounter();
    _owner->setDrillerCounter(Mathf::SaturatingAdd(number, 1));
  }
  ownerGarage = _owner;
  storageKey = (_owner ? _owner->gameObject()->name : std::string("Driller")) + "_" + std::to_string(number);
  drillerState = DrillerState(storageKey);
  // A new driller starts with the garage's upgraded oil; a saved one keeps what it stored.
  if (fresh && _owner) {
    drillerState.oilAmount = _owner->oilAmountForDriller;
    drillerState.initialAmount = _owner->oilAmountForDriller;
  }
  shop = GetComponentInParent<OilShop>(true);
  if (isInitializedAtStart) {
    drillerState.isConstructed = true;
    drillerState.position = kPreplacedPosition;
    drillerState.connectedSlotId = 0;
    SaveState();
  }
  // Looked up before the oil check so that an empty rig can still finish its hole. A name with no
  // match leaves petrolHole as it was.
  if (Scene* scene = Scene::current(); scene && drillerState.petrolHole != "none")
    if (GameObject* g = scene->FindIncludingInactive(drillerState.petrolHole))
      petrolHole = g->GetComponent<PetrolHole>();
  ShowOil();
  // Catches a rig that ran dry in an earlier session before Finished got to its end. It returns
  // before the count below goes up, because Finished, which takes one off, will not run for it.
  if (drillerState.oilAmount <= 0) {
    if (petrolHole) petrolHole->Finish();
    Destroy(gameObject());
    return;
  }
  if (_owner) _owner->activeDrillerCount += 1;
  drillerCanvas = nullptr;
  if (Canvas* c = GetComponentInChildren<Canvas>(true)) drillerCanvas = c->gameObject();
  if (drillerCanvas) drillerCanvas->SetActive(false);
  rBdoy = GetComponent<Rigidbody>();

  // Not deployed yet: the player goes straight into the seat and the rig slides out to local z 8.
  // The saved position is not used on this path.
  if (!drillerState.isConstructed) {
    Enter(Lazy::player.get());
    if (DrillerGarage* garage = GetComponentInParent<DrillerGarage>(true); garage && garage->animator)
      garage->animator->SetTrigger("Close");
    Tweens::LocalMove(transform(), {0, 0, 8}, 1.0f).SetDelay(0.4f);
    return;
  }

  if (strokeCircle) strokeCircle->gameObject()->SetActive(false);
  if (alphaCircle) alphaCircle->gameObject()->SetActive(false);
  PlaceDeployed();
  // Marks the hole as taken again, or NearestFreeHole would offer it to the next rig.
  if (petrolHole) petrolHole->driller = this;
  // Deployed, but the hose was never plugged in: restores what the end of ConstructCR leaves, with
  // the player holding the hose and listed as its carrier.
  if (drillerState.connectedSlotId < 0) {
    Player* p = Lazy::player.get();
    if (p && exitPosition) {
      p->transform()->setPosition(exitPosition->position());
      if (p->rbody) p->rbody->setPosition(exitPosition->position());
    }
    RigLook();
    GiveHoseToPlayer(1);
    if (OilTank* tank = Tank(); p && tank) p->SetArrowTarget(tank->transform());
    BindDripCollusion();
    if (PlayerDrillConnecter* carrier = CarrierOf(p)) carrier->addDriller(this);
    return;
  }
  RigLook();
  OilTank* tank = Tank();
  int slot = drillerState.connectedSlotId;
  // The slot is 0 or more here, so only the upper end is left to check; it fails when the tank has
  // fewer connections than the record expects.
  if (!tank || slot >= static_cast<int>(tank->connections.size())) {
    Log::Warning("[DRILLER] {0}: saved tank connection {1} does not exist; the rig is not pumped", storageKey, slot);
    return;
  }
  OilTankDrillerConnection& c = tank->connections[static_cast<size_t>(slot)];
  if (Transform* end = ropeEnd.get(); end && c.tankSlot) {
    end->SetParent(c.tankSlot.get(), false);
    end->setLocalPosition(Vec3::zero());
  }
  StopHoseEmitter();
  c.driller = this;
}

void Driller::StopHoseEmitter() {
  if (Rope* rope = hp.get(); rope && rope->emitter) rope->emitter->Stop();
  hp = nullptr;
}

void Driller::BindDripCollusion() {
  OilDripPlane* plane = Scene::current()->FindObjectOfType<OilDripPlane>();
  if (plane) {
    if (Rope* rope = hp.get(); rope && rope->emitter) rope->emitter->Play();
    if (drip) {
      drip->collisionEnabled = true;
      drip->collisionPlane = plane->transform();
    }
  } else if (drip) {
    drip->Stop();
  }
}

// Plays for 1.55 + 1.525 + 1 = 4.075 s plus a frame's end, and marks drillerState as constructed
// only after that. Quitting in between leaves the record from Enter, so the next load puts the
// player back in the seat.
Routine Driller::ConstructCR() {
  Tweens::Rotate(transform(), Vec3{0, -180, 0}, 0.3f);
  if (truckAnimator) truckAnimator->SetBool("Drill", true);
  Ref<ParticleSystem> spill;
  // Picks the second effect below 600 oil (599 gives index 1, 600 gives 0), read before the hole's
  // bonus is added. A list too short leaves spill empty.
  size_t spillIndex = drillerState.oilAmount < 600 ? 1 : 0;
  if (spillIndex < oilSpillfxList.size()) spill = oilSpillfxList[spillIndex];
  Haptics::Heavy();
  co_await WaitForSeconds(1.55f);

  if (strokeCircle) strokeCircle->gameObject()->SetActive(false);
  if (alphaCircle) alphaCircle->gameObject()->SetActive(false);
  Haptics::Medium();
  if (spill) spill->Play();
  if (truckAnimator) truckAnimator->SetTrigger("Transformers");
  if (isFirstInputConnected() == 0) {
    if (truckAnimator) UnlockRequests::Request(truckAnimator->gameObject());
    if (OilTank* tank = Tank()) UnlockRequests::Request(tank->gameObject());
    setisFirstInputConnected(1);
  }
  co_await WaitForSeconds(1.525f);

  Haptics::Light();
  if (truckAnimator) truckAnimator->gameObject()->SetActive(false);
  if (_productCapacityCanvas) _productCapacityCanvas->gameObject()->SetActive(false);
  if (drillerAnimator) drillerAnimator->gameObject()->SetActive(true);
  co_await WaitForEndOfFrame();

  GiveHoseToPlayer(1);
  if (Player* p = Lazy::player.get())
    if (OilTank* tank = Tank()) p->SetArrowTarget(tank->transform());
  BindDripCollusion();
  co_await WaitForSeconds(1.0f);

  if (spill) spill->Stop();
  drillerState.position = transform()->position();
  drillerState.isConstructed = true;
  // Needs the rig at its final place, since the bonus is measured from there, and must precede
  // SaveState and ShowOil so that both get the larger amount.
  FindClosestPetrolHole();
  SaveState();
  ShowOil();
  if (_productCapacityCanvas) _productCapacityCanvas->gameObject()->SetActive(true);
  if (PlayerDrillConnecter* carrier = CarrierOf(Lazy::player.get())) carrier->addDriller(this);
  int total = GameManager::TotalOilDrills() + 1;
  GameManager::setTotalOilDrills(total);
  Log::Info("[VELMOR][ANALYTICS] Oil drilled. Total: {0}", total);
  GameServices::ads().showInterstitial(InterstitialPlacement::OilDrill, nullptr);
  GameServices::analytics().LogEvent("OilDrill", {{"totalDrill", GameManager::TotalOilDrills()},
                                   {"totalBuildings", GameManager::TotalConstructionsBought()}});
}

void Driller::Connect(int _slotId, Transform* _connectionSlot) {
  Haptics::Medium();
  if (Player* p = Lazy::player.get()) p->SetArrowTarget(nullptr);
  if (Transform* end = ropeEnd.get(); end && _connectionSlot) {
    end->SetParent(_connectionSlot, false);
    end->setLocalPosition({0, 0, 0});
  }
  StopHoseEmitter();
  drillerState.connectedSlotId = _slotId;
  SaveState();
}

// Oil may end below 0 and calls may keep coming while the rig leaves; _finishing lets Finished
// start once only.
void Driller::UseVolume(float _amount) {
  drillerState.oilAmount -= _amount;
  ShowOil();
  _record.hold(drillerState);
  if (drillerState.oilAmount <= 0 && !_finishing) {
    _finishing = true;
    StartCoroutine(Finished());
  }
}

// Allows 2.5 s to fold up and 5 s to drive off. The tank slot and the hole are released after
// that, so the rig stays bound to both for about 7.5 s.
Routine Driller::Finished() {
  if (ownerGarage) ownerGarage->activeDrillerCount -= 1;
  if (drillerAnimator) drillerAnimator->gameObject()->SetActive(false);
  if (truckAnimator) {
    truckAnimator->gameObject()->SetActive(true);
    truckAnimator->SetBool("Drill", false);
    truckAnimator->SetTrigger("ReverseTransformers");
  }
  co_await WaitForSeconds(2.5f);

  _movedAway = false;
  Ref<Driller> self = this;
  Tweens::Move(transform(), transform()->position() + Vec3{0, 0, -30}, 5.0f).OnComplete([self] {
    if (self) self->_movedAway = true;
  });
  co_await WaitUntil([this] { return _movedAway; });

  Tweens::Kill(transform());
  if (OilTank* tank = Tank()) {
    int slot = drillerState.connectedSlotId;
    if (slot >= 0 && slot < static_cast<int>(tank->connections.size())) {
      OilTankDrillerConnection& c = tank->connections[static_cast<size_t>(slot)];
      // Connect made the hose end a child of the tank slot, so destroying the rig alone would
      // leave it hanging there.
      if (c.tankSlot) TransformExtensions::DestroyAllChildren(c.tankSlot.get());
      if (c.driller.get() == this) c.driller = nullptr;
    }
  }
  if (petrolHole) petrolHole->Finish();
  Destroy(gameObject());
  co_await NextFrame();
}

// Gives 1 at a hole, 0 at maxHoleDistance and negative values beyond: at twice the limit it is -1.
// No free hole also gives 1.
float Driller::Closeness() const {
  float d = 0;
  if (!NearestFreeHole(&d)) return 1;
  return std::min((maxHoleDistance - d) / maxHoleDistance, 1.0f);
}

// With an offset of 0.25, values between 0.75 and 1 show image 3, between 0.5 and 0.75 image 2,
// and so on down to image 0. The limits themselves, c = 1 and c <= 0 match no band and keep the
// image shown before.
void Driller::DetectorImages(float c) {
  float o = detectorDistanceOffset;
  if (1 - o < c && c < 1)
    OpenDetectorImages(3);
  else if (1 - 2 * o < c && c < 1 - o)
    OpenDetectorImages(2);
  else if (1 - 3 * o < c && c < 1 - 2 * o)
    OpenDetectorImages(1);
  else if (0 < c && c < 1 - 3 * o)
    OpenDetectorImages(0);
}

// Shows image k alone and makes it the one DetectorCR blinks; an index past the list hides them
// all and leaves detectorImage as it was.
void Driller::OpenDetectorImages(int k) {
  for (size_t i = 0; i < detectorImages.size(); ++i)
    if (Image* img = detectorImages[i].get()) img->gameObject()->SetActive(static_cast<int>(i) == k);
  if (k >= 0 && k < static_cast<int>(detectorImages.size())) detectorImage = detectorImages[static_cast<size_t>(k)];
}

Routine Driller::Fade(Ref<Image> image, float alpha, float duration) {
  if (!image) co_return;
  if (duration <= 0) {
    // Instant: set it and still give the frame back, so a loop of instant pulses runs once per frame.
    SetAlpha(image.get(), alpha);
    co_await NextFrame();
    co_return;
  }
  // Numbers each timed fade so that the wait below knows its own. A newer fade releases an older
  // one whose tween may never report completion, and so does the loss of the detector image.
  int ticket = ++_fadeCount;
  Ref<Driller> self = this;
  Tweens::Fade(image.get(), alpha, duration).OnComplete([self, ticket] {
    if (self) self->_fadeDone = ticket;
  });
  co_await WaitUntil([this, ticket] { return _fadeDone == ticket || _fadeCount != ticket || !detectorImage; });
}

// Beats faster near a hole: at c = 0.5 the ring's tween lasts 1 s and the image fades for 0.15 s
// each way; at c = 1 both times are 0.
Routine Driller::DetectorCR() {
  for (;;) {
    float c = 1;
    float d = 0;
    if (NearestFreeHole(&d)) {
      c = std::min((maxHoleDistance - d) / maxHoleDistance, 1.0f);
      DetectorImages(c);
    }
    Log::Debug("{0}", c);
    Haptics::Light();
    float pulse = std::max(0.0f, 2 - 2 * c);
    Color color = CloseColor(c);
    if (Image* ring = strokeCircle.get()) {
      Tweens::Scale(ring->transform(), Vec3::one(), pulse);
      ring->color = Color(color.r, color.g, color.b, ring->color.a);
      Tweens::Fade(ring, 0.6f, pulse);
    }
    if (Image* disc = alphaCircle.get()) disc->color = Color(color.r, color.g, color.b, disc->color.a);
    float blink = std::max(0.0f, (1 - c) * 0.3f);
    Ref<Image> shown = detectorImage;
    co_await Fade(shown, 1, blink);
    shown = detectorImage;
    co_await Fade(shown, 0, blink);
    if (Image* ring = strokeCircle.get()) {
      SetAlpha(ring, 1);
      ring->transform()->setLocalScale(Vec3::zero());
    }
  }
}

// --- the self-starting variant ------------------------------------------------------------------------

void Driller1::Awake() { StartCoroutine(SetUp()); }

// Does the work of Init for a rig that gets no garage: the key is the component's own field rather
// than one built from a counter.
Routine Driller1::SetUp() {
  shop = GetComponentInParent<OilShop>(true);
  co_await WaitForEndOfFrame();
  drillerState.storageKey = storageKey;
  if (isInitializedAtStart) {
    drillerState.isConstructed = true;
    drillerState.position = kPreplacedPosition;
    drillerState.connectedSlotId = 0;
    SaveState();
  }
  ShowOil();
  if (drillerState.oilAmount <= 0) {
    Destroy(gameObject());
    co_return;
  }
  if (Canvas* c = GetComponentInChildren<Canvas>(true)) drillerCanvas = c->gameObject();
  if (drillerCanvas) drillerCanvas->SetActive(false);
  rBdoy = GetComponent<Rigidbody>();
  if (!drillerState.isConstructed) {
    Enter(Lazy::player.get());
    _droveOut = false;
    Ref<Driller1> self = this;
    Tweens::LocalMove(transform(), {0, 0, 8}, 1.0f).SetDelay(0.4f).OnComplete([self] {
      if (self) self->_droveOut = true;
    });
    co_await WaitUntil([this] { return _droveOut; });
    co_return;
  }
  if (Scene* scene = Scene::current(); scene && drillerState.petrolHole != "none")
    if (GameObject* g = scene->FindIncludingInactive(drillerState.petrolHole))
      petrolHole = g->GetComponent<PetrolHole>();
  PlaceDeployed();
  RigLook();
  if (drillerState.connectedSlotId < 0) {
    Player* p = Lazy::player.get();
    if (p && exitPosition) p->transform()->setPosition(exitPosition->position());
    GiveHoseToPlayer(0.5f);
    CarrierOf(p);
    co_return;
  }
  OilTank* tank = Tank();
  int slot = drillerState.connectedSlotId;
  if (tank && slot < static_cast<int>(tank->connections.size()))
    if (Transform* end = ropeEnd.get(); end && tank->connections[static_cast<size_t>(slot)].tankSlot) {
      end->SetParent(tank->connections[static_cast<size_t>(slot)].tankSlot.get(), false);
      end->setLocalPosition(Vec3::zero());
    }
}

void Driller1::FindClosestPetrolHole() {
  // One binding only: a rig that already has its hole would get a second bonus (or another hole's).
  if (petrolHole || drillerState.petrolHole != "none") return;
  DrillerBase::FindClosestPetrolHole();
}

// Keeps the timing of Driller::ConstructCR and also saves at the end, but the spill, unlock
// requests, arrow, interstitial and drill count have no part here.
Routine Driller1::ConstructCR() {
  Tweens::Rotate(transform(), Vec3{0, -180, 0}, 0.3f);
  if (truckAnimator) truckAnimator->SetBool("Drill", true);
  // The hole is bound once, when the rig stands (below): the holes near it may change during the
  // deploy (a sweep reveals one, another rig takes one), and the rig drills where it ends up.
  Log::Info("[DRILLER] oil {0}", drillerState.oilAmount);
  co_await WaitForSeconds(1.55f);
  if (truckAnimator) truckAnimator->SetTrigger("Transformers");
  co_await WaitForSeconds(1.525f);
  if (truckAnimator) truckAnimator->gameObject()->SetActive(false);
  if (_productCapacityCanvas) _productCapacityCanvas->gameObject()->SetActive(false);
  if (drillerAnimator) drillerAnimator->gameObject()->SetActive(true);
  co_await WaitForEndOfFrame();
  GiveHoseToPlayer(0.5f);
  co_await WaitForSeconds(1.0f);
  drillerState.position = transform()->position();
  drillerState.isConstructed = true;
  FindClosestPetrolHole();
  SaveState();
  ShowOil();
  if (_productCapacityCanvas) _productCapacityCanvas->gameObject()->SetActive(true);
  CarrierOf(Lazy::player.get());
}

// Fades in over 0.1 s and out over 1 - c: at c = 0.25 a blink lasts 0.85 s, close to a hole little
// more than 0.1 s.
Routine Driller1::DetectorCR() {
  for (;;) {
    Ref<Image> img = detectorImage;
    if (img) Tweens::Fade(img.get(), 1, 0.1f);
    co_await WaitForSeconds(0.1f);
    float c = 1;
    float d = 0;
    if (NearestFreeHole(&d)) c = std::min((maxHoleDistance - d) / maxHoleDistance, 1.0f);
    Haptics::Light();
    float t = std::max(0.0f, 1 - c);
    img = detectorImage;
    if (img) Tweens::Fade(img.get(), 0, t);
    if (t > 0)
      co_await WaitForSeconds(t);
    else
      co_await NextFrame();
  }
}

// --- the carried hoses --------------------------------------------------------------------------------

void PlayerDrillConnecter::addDriller(Driller* _driller) { drillers.emplace_back(_driller); }

// Plugs the hoses in by the order they were added, dropping those whose rig is gone.
void PlayerDrillConnecter::Connect(OilTank* _tank) {
  if (!_tank) return;
  // A hose leaves the list as it goes in: offered again on a later visit it would take a second slot and
  // be pumped twice per pass.
  while (!drillers.empty()) {
    Driller* d = drillers.front().get();
    if (!d) {
      drillers.erase(drillers.begin());
      continue;
    }
    OilTankDrillerConnection* slot = _tank->Connect(d);
    // The tank gave no slot: the remaining hoses stay listed and the connecter stays on the player
    // for another visit.
    if (!slot) return;
    drillers.erase(drillers.begin());
    d->Connect(slot->GetIndex(_tank), slot->tankSlot.get());
    OilConnectionCheck::Complete();
  }
  // Reached only with an empty list; CarrierOf adds a connecter again for a later hose.
  Scene::current()->Destroy(this);
}
