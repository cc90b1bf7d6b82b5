/*
 * Contact with the player leads through Board to Enter, which hands the player, the camera and the
 * exit button over to driving; Land undoes this and puts the player back on foot. The state field
 * gates both ends: Board acts only when parked, FixedUpdate only when moving. Each physics step
 * turns the joystick into a signed speed and a turn rate, then pulls the body's velocity towards
 * them. The level is one stored value shared by the class, and it indexes the speed, acceleration
 * and turning tables.
 */
#include "factories/Forklift.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/GameServices.h"
#include "core/GameSounds.h"
#include "core/Lazy.h"
#include "framework/main/products/CarryProductSequencer.h"
#include "oil/OilShop.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collision.h"
#include "platform/services/Haptics.h"
#include "platform/time/Time.h"
#include "player/PlayerOil.h"

using Velmor::Engines::Dravik::Base::PlayerOil;
using Velmor::Engines::Dravik::Main::CarryProductSequencer;

namespace {
// Angle in 0..360 and the same folded into -180..180.
float Wrap(float x) { return Mathf::Repeat(x, 360.0f); }
// Expects 0..360, so callers pass a wrapped angle: 270 becomes -90, the shorter turn.
float Fold(float x) { return x > 180.0f ? x - 360.0f : x; }
// An index past the end reads the last entry, and an empty list reads 0.
float At(const std::vector<float>& list, int i) {
  if (list.empty()) return 0;
  return list[static_cast<size_t>(Mathf::Clamp(i, 0, static_cast<int>(list.size()) - 1))];
}
VirtualCamera* ForkliftCamera() {
  GameManager* gm = Lazy::gameManager.get();
  return gm ? gm->forkliftVCAM.get() : nullptr;
}
}  // namespace

const StoredKey Forklift::kLevelForm{"Forklift", "", kLevelKey, ""};

namespace {
// Built at the first call and then shared, because level() and setLevel() are static.
StoredInt& Level() {
  static StoredInt level{Forklift::kLevelForm, Stored::Global(), 0, Stored::Between(0, Forklift::kMaxLevel, "the forklift's level table")};
  return level;
}
}  // namespace

int Forklift::level() { return Level().get(); }
void Forklift::setLevel(int v) { Level().set(v); }

// The three tables are assigned here, so values set on them earlier are replaced. SetLevel comes
// last and runs the stored level through the same path as an upgrade, which brings the fork
// capacity and the visible body in line with it.
void Forklift::Awake() {
  maxSpeeds = {7, 9, 11};
  accelerations = {1.5f, 2.25f, 3};
  angularAccelerations = {0.05f, 0.08f, 0.13f};
  rBody = GetComponent<Rigidbody>();
  player = Lazy::playerOil;
  shop = GetComponentInParent<OilShop>(true);
  rigSpeed = 0;
  if (Scene* s = gameObject()->scene()) exitButton = s->FindIncludingInactive("ExitButton");
  forward = true;
  if (GameObject* b = exitButton.get()) b->SetActive(false);
  Vehicles::forklift = this;
  SetLevel(level());
}

void Forklift::OnDestroy() { Vehicles::Forget(this); }

void Forklift::SetLevel(int _level) {
  // Only the models that exist: a level past the last would show no body and fork more pallets than any
  // model holds (the stored level reads back clamped the same way).
  int top = upgradeBodies.empty() ? kMaxLevel : std::min(kMaxLevel, static_cast<int>(upgradeBodies.size()) - 1);
  // With two bodies top is 1, so a request for level 2 becomes 1.
  if (_level < 0 || _level > top) {
    Log::Warning("forklift: level {0} is not a model; level {1} instead", _level, Mathf::Clamp(_level, 0, top));
    _level = Mathf::Clamp(_level, 0, top);
  }
  // Stored after clamping, so the lowered level is also what later reads return.
  setLevel(_level);
  if (auto* layout = GetComponentInChildren<CarryProductSequencer>(true)) layout->SetCapacity(_level + 1);
  Log::Debug("forklift Level {0}", _level);
  for (size_t i = 0; i < upgradeBodies.size(); ++i)
    if (GameObject* body = upgradeBodies[i].get()) body->SetActive(static_cast<int>(i) == _level);
}

// Only the flag flips; FixedUpdate then eases currentSpeed through zero to the other sign, for
// instance from 7 towards -5.
void Forklift::OnGearChangeButtonClicked() { forward = !forward; }

void Forklift::OnCollisionEnter(Collision& collision) { Board(collision.gameObject); }

void Forklift::OnTriggerEnter(Collider& other) {
  // The forks' zones (stacks, drop zones) are the forks' business; only the player boards.
  Board(other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject());
}

void Forklift::Board(GameObject* who) {
  // Body contact and fork trigger can both report the same player; once Enter has set Moving, the
  // second report ends here.
  if (state != States::Parked || !who || !who->CompareTag("Player")) return;
  auto* driver = who->GetComponent<PlayerOil>();
  if (!driver) return;
  Haptics::Medium();
  Enter(driver);
}

void Forklift::Enter(PlayerOil* _player) {
  VirtualCamera* cam = ForkliftCamera();
  if (cam) cam->gameObject()->SetActive(true);
  OilShop* oilShop = shop.get();
  if (oilShop && oilShop->boundaries) oilShop->boundaries->SetActive(true);
  // Land takes the driver from this field, so it must hold the player who actually got in.
  player = _player;
  _player->transform()->SetParent(transform(), true);
  if (GameObject* figure = drivingPlayer.get()) figure->SetActive(true);
  _player->Deactivate();
  // Seated the player is kinematic and has no collider: the move is a jump, not a push against the forklift.
  if (Transform* at = seat.get()) _player->transform()->SetPositionAndRotation(at->position(), at->rotation());
  GameServices::ads().showInterstitial(InterstitialPlacement::ForkliftEnterExit, nullptr);
  if (cam) cam->follow = transform();
  state = States::Moving;
  Vehicles::driven = this;
  if (GameObject* b = exitButton.get()) b->SetActive(true);
  forward = true;
}

void Forklift::Land() {
  Haptics::Light();
  if (GameObject* figure = drivingPlayer.get()) figure->SetActive(false);
  OilShop* oilShop = shop.get();
  if (oilShop && oilShop->boundaries) oilShop->boundaries->SetActive(false);
  // Parked is set before the driver check below, so the forklift can be boarded again even if its
  // driver no longer exists.
  state = States::Parked;
  if (Vehicles::driven == this) Vehicles::driven = nullptr;
  if (GameObject* b = exitButton.get()) b->SetActive(false);
  // FixedUpdate does nothing once parked, so the remaining motion has to be cleared here.
  if (Rigidbody* body = rBody.get()) {
    body->velocity = Vec3::zero();
    body->angularVelocity = Vec3::zero();
  }
  PlayerOil* driver = player.get();
  GameServices::ads().showInterstitial(InterstitialPlacement::ForkliftEnterExit, nullptr);
  if (!driver) return;
  driver->transform()->SetParent(nullptr, true);
  driver->Activate();
  if (VirtualCamera* cam = ForkliftCamera()) cam->follow = driver->transform();
  Vec3 out = exitPosition ? exitPosition->position() : transform()->position();
  // Only x and z come from the exit point; the height is fixed at 0.13.
  Vec3 at{out.x, 0.13f, out.z};
  driver->transform()->setPosition(at);
  // The body gets the same position as the transform, so the two agree at once.
  if (driver->rbody) driver->rbody->setPosition(at);
  player = nullptr;
}

void Forklift::FixedUpdate() {
  Rigidbody* body = rBody.get();
  if (state != States::Moving || !body) return;
  Vec2 j = Input::joystick();
  float j2 = j.x * j.x + j.y * j.y;
  // Compares the squared length, so the stick counts as idle below a length of 0.00001.
  bool idle = j2 < 1e-10f;
  float jLen = std::sqrt(j2);
  float dt = Time::deltaTime();
  int L = level();

  GameSounds::Hold(this, "engine_forklift");
  float s = idle ? 0.0f : (forward ? At(maxSpeeds, L) : maxBackSpeed);
  speed = s;
  // Releasing the stick switches to the deceleration rate. At level 0 with a 0.02 s step, driving
  // closes 0.02 * 1.5 = 3% of the gap to the target speed, and braking closes 0.02 * 8 = 16%.
  float rate = s != 0 ? At(accelerations, L) : deceleration;
  currentSpeed = Mathf::Lerp(currentSpeed, forward ? s : -s, dt * rate);

  float phi = std::atan2(j.y, j.x) * kRad2Deg;
  // Moves along the shorter arc, so a stick crossing from 179 to -179 degrees turns the angle by
  // 2, not 358.
  angle = angle + Mathf::Clamp01(3 * dt) * Fold(Wrap(phi - angle));

  float c = Lazy::mainCameraTransform ? Lazy::mainCameraTransform->eulerAngles().y : 0.0f;
  float b = transform()->eulerAngles().y;
  bool steer = false;
  float e = 0;
  // Steering forward waits for a third of top speed, about 2.33 at level 0, so the forklift does
  // not spin on the spot.
  if (forward && currentSpeed > At(maxSpeeds, L) / 3) {
    // Stick angles run counter-clockwise from right and yaws clockwise from ahead, hence 90 -
    // angle. Stick up (90), camera yaw 30 and body yaw 10 give an error of 20 degrees to the
    // right.
    e = Fold(Wrap(90 - angle + c - b));
    steer = true;
  } else if (!forward && currentSpeed < speed / 3.5f) {
    // The heading is half a turn from the forward one, so the rear, not the front, points where
    // the stick does.
    e = Fold(Wrap(-90 - angle + c - b));
    steer = true;
  }
  // The turn rate grows with the heading error and the stick's deflection: 20 degrees at full
  // stick on level 0 gives 20 * 1 * 0.05 = 1. Without steering the spin fades gradually.
  if (steer)
    body->angularVelocity = Vec3{0, e * jLen * At(angularAccelerations, L), 0};
  else
    body->angularVelocity = body->angularVelocity + (Vec3::zero() - body->angularVelocity) * Mathf::Clamp01(dt);

  // Pitch and roll need no clearing: the body lives on the ground plane and only has a yaw.
  Vec3 v = body->velocity;
  // Closes a tenth of the gap per step, so sideways drift left from a turn fades instead of
  // stopping dead.
  body->velocity = v + (transform()->forward() * currentSpeed - v) * 0.1f;
}

// The level tables are not registered, as Awake assigns them.
REGISTER_TYPE(Forklift) {
  t.Field("player", &Forklift::player);
  t.Field("exitPosition", &Forklift::exitPosition);
  t.Field("seat", &Forklift::seat);
  t.Field("state", &Forklift::state);
  t.Field("currentSpeed", &Forklift::currentSpeed);
  t.Field("angle", &Forklift::angle);
  t.Field("forward", &Forklift::forward);
  t.Field("exitButton", &Forklift::exitButton);
  t.Field("drivingPlayer", &Forklift::drivingPlayer);
  t.Field("speed", &Forklift::speed);
  t.Field("maxBackSpeed", &Forklift::maxBackSpeed);
  t.Field("deceleration", &Forklift::deceleration);
  t.Field("upgradeBodies", &Forklift::upgradeBodies);
  t.Method("SetLevel", &Forklift::SetLevel);
}
