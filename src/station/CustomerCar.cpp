/*
 * Drives a customer's car along spline paths from the entrance, through an optional wash, to a
 * pump and out. Two loops work on the same state, path and distance: Update moves the car along
 * the current path each frame, while CarLife watches for the path's end and then switches state
 * and path. Setup starts CarLife, so it must be called before the car does anything. fuelRatio is
 * only read here; reaching 1 ends the stay at the pump.
 */
#include "station/CustomerCar.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/mesh/Renderer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/spline/SplinePath.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "station/CarWasher.h"
#include "station/GasStation.h"
#include "station/Pump.h"

REGISTER_TYPE(CustomerCar) {
  t.Field("fuelRatio", &CustomerCar::fuelRatio);
  t.Field("carAnimator", &CustomerCar::carAnimator);
  t.Field("speed", &CustomerCar::speed);
  t.Field("distance", &CustomerCar::distance);
  t.Field("path", &CustomerCar::path);
  t.Field("selectedPump", &CustomerCar::selectedPump);
  t.Field("station", &CustomerCar::station);
  t.Field("washingActive", &CustomerCar::washingActive);
  t.Field("state", &CustomerCar::state);
  t.Field("smr", &CustomerCar::smr);
  t.Field("allColors", &CustomerCar::allColors);
  t.Field("fillImage", &CustomerCar::fillImage);
  t.Field("gauge", &CustomerCar::gauge);
}

void CustomerCar::Awake() {
  if (!allColors.empty() && smr) {
    int pick = Random::Range(0, static_cast<int>(allColors.size()));
    smr->material().color = allColors[pick];
  }
  if (fillImage) fillImage->fillAmount = 0.3f;
}

float CustomerCar::FrontOffset() {
  BoxCollider* box = GetComponent<BoxCollider>();
  if (!box) return 0;
  // The box is in local units, so the world scale converts it: centre 0.2, size 4 and scale 1.5
  // give (0.2 + 2) * 1.5 = 3.3.
  float front = (box->center.z + box->size.z * 0.5f) * std::fabs(transform()->lossyScale().z);
  return std::isfinite(front) ? std::max(front, 0.0f) : 0;
}

bool CustomerCar::IsBlocked() {
  // Measured from the front bumper: from the centre, a car stopped for a player half a car length short of
  // where the player stood, and one held short of its pump never reached the pump's trigger.
  Vec3 forward = transform()->forward();
  float front = FrontOffset();
  float inset = std::min(kBumperInset, front);
  // The ray starts slightly inside the bumper, so something touching it is still ahead of the
  // origin. It is longer by the same inset, which keeps the reach past the bumper at kLookAhead.
  Vec3 origin = transform()->position() + forward * (front - inset) + Vec3{0, kRayHeight, 0};
  for (const RaycastHit& hit : Physics::RaycastAll(origin, forward, kLookAhead + inset)) {
    GameObject* other = hit.gameObject;
    if (!other) continue;
    if (other->CompareTag("Player")) return true;
    CustomerCar* car = other->GetComponentInParent<CustomerCar>();
    // The ray starts within the car's own box, so a hit on itself must not count.
    if (car && car != this) return true;
  }
  return false;
}

bool CustomerCar::AtPathEnd() const {
  const SplinePath* p = path.get();
  if (!p) return false;
  float length = p->length();
  // A path without length counts as finished, which also avoids dividing by zero. A missing path
  // does not, so CarLife keeps waiting.
  return length <= 0 || distance / length >= 1;
}

void CustomerCar::Update() {
  // An empty tank shows 0.3 and a full one 1; fuelRatio 0.5 gives 0.65.
  if (fillImage) fillImage->fillAmount = fuelRatio * 0.7f + 0.3f;
  if (GameObject* g = gauge.get()) {
    bool shown = state == CarStates::Fueling;
    if (g->activeSelf() != shown) g->SetActive(shown);
  }
  // Once fuelRatio reaches 1 the look-ahead is skipped too, so a fuelled car does not stop for the
  // player or other cars.
  SplinePath* p = path.get();
  // A car at its path's end (waiting at its pump) goes nowhere, blocked or not: it does not look ahead.
  if (fuelRatio < 1 && !(p && AtPathEnd()) && IsBlocked()) return;
  if (!p) return;
  distance += Time::deltaTime() * speed;
  // distance may run past the end, but the pose does not: at 10.3 on a path of length 10 the car
  // stays at 10.
  float at = std::min(distance, p->length());
  Transform* t = transform();
  uint64_t shape = p->shapeVersion();
  // The pose is written again only if the path, its shape, the place on it or the transform itself
  // has changed since the last write.
  if (posed_.path.get() == p && posed_.shape == shape && posed_.at == at && posed_.pose == t->poseVersion()) return;
  t->setPosition(p->GetPointAtDistance(at));
  t->setRotation(p->GetRotationAtDistance(at));
  // Keeps only the heading, so a sloping path does not tilt the car.
  t->setLocalEulerAngles(Vec3{0, t->localEulerAngles().y, 0});
  // The pose version is read after the writes, so the car's own move is not taken for an outside
  // change.
  posed_ = {p, shape, at, t->poseVersion()};
}

void CustomerCar::Setup(SplinePath* pathEntry, GasStation* gasStation) {
  path = pathEntry;
  distance = 0;
  station = gasStation;
  state = CarStates::Entering;
  StartCoroutine(CarLife());
}

void CustomerCar::SetPath(SplinePath* newPath) {
  path = newPath;
  // The old distance could already lie past the end of the new path, and CarLife would take that
  // path as driven.
  distance = 0;
}

void CustomerCar::StartFillingAnimation() {
  if (carAnimator) carAnimator->SetBool("Fueling", true);
}

void CustomerCar::StopFillingAnimation() {
  if (carAnimator) carAnimator->SetBool("Fueling", false);
}

void CustomerCar::ChooseTank() {
  state = CarStates::DrivingToTank;
  GasStation* s = station.get();
  if (!s) return;
  s->SortPumps();
  if (s->allPumps.empty()) return;
  Pump* pump = s->allPumps.front().get();
  selectedPump = pump;
  pump->RegisteredCars.emplace_back(this);
  SetPath(pump->enterPath.get());
}

void CustomerCar::Depart() {
  Pump* pump = selectedPump.get();
  if (!pump) return;
  auto& cars = pump->RegisteredCars;
  cars.erase(std::remove_if(cars.begin(), cars.end(), [this](const Ref<CustomerCar>& c) { return c.get() == this; }),
             cars.end());
  SetPath(pump->exitPath.get());
}

Routine CustomerCar::CarLife() {
  while (true) {
    switch (state) {
      case CarStates::Entering:
        if (AtPathEnd()) {
          CarWasher* washer = station ? station->Washer.get() : nullptr;
          if (washer) {
            state = CarStates::Washing;
            washer->Wash();
          } else {
            ChooseTank();
          }
        }
        break;
      case CarStates::Washing: {
        co_await WaitForSeconds(CarWasher::kWashSeconds);
        // Looked up again, as the washer may have gone during the wait.
        CarWasher* washer = station ? station->Washer.get() : nullptr;
        if (washer) washer->StopWash();
        ChooseTank();
        break;
      }
      case CarStates::DrivingToTank:
        if (AtPathEnd()) {
          state = CarStates::Fueling;
          // At the end of its pump's entry path the car waits at that pump, whether or not its box was seen
          // entering the pump's trigger (the trigger is one unit wide; the path's end is where the car stops).
          Pump* pump = selectedPump.get();
          if (pump && fuelRatio < 1 && !pump->waitingCar) pump->waitingCar = this;
        }
        break;
      case CarStates::Fueling:
        // The animation waits for the first fuel, not for the arrival.
        if (fuelRatio > 0) StartFillingAnimation();
        if (fuelRatio >= 1) {
          state = CarStates::DrivingToExit;
          StopFillingAnimation();
          Depart();
        }
        break;
      case CarStates::DrivingToExit:
        if (AtPathEnd()) {
          Destroy(gameObject());
          co_return;
        }
        break;
    }
    // Every state that goes on looping comes through here, so the loop yields at least once per
    // pass instead of spinning within one frame.
    co_await WaitForEndOfFrame();
  }
}
