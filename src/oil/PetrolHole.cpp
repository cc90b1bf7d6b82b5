/*
 * Fills a circular field with named hole objects, from the stored record when one exists and from
 * random draws otherwise. Both ways go through CreatePetrolHole, where an empty name marks a new
 * hole. The child objects are the truth and the record is a copy of them: Save rebuilds it from
 * the children, so whoever adds or removes a hole has to change the children first and call Save
 * afterwards.
 */
#include "oil/PetrolHole.h"

#include <algorithm>
#include <cmath>

#include "core/PlayArea.h"
#include "core/SceneUtility.h"
#include "oil/Driller.h"
#include "platform/json/FieldJson.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/tween/Tweens.h"

REGISTER_TYPE(PetrolHole) {
  t.Field("indicator", &PetrolHole::indicator);
  t.Field("oilAmount", &PetrolHole::oilAmount);
}

REGISTER_RECORD(PetrolAreaHolder) {
  t.Field("positions", &PetrolAreaHolder::positions);
  t.Field("names", &PetrolAreaHolder::names);
}

REGISTER_TYPE(PetrolHolesArea) {
  t.Field("petrolHolePrefab", &PetrolHolesArea::petrolHolePrefab);
  t.Field("startingCount", &PetrolHolesArea::startingCount);
  t.Field("minDistanceFromCenter", &PetrolHolesArea::minDistanceFromCenter);
  t.Field("maxDistanceFromCenter", &PetrolHolesArea::maxDistanceFromCenter);
}

PetrolHolesArea* PetrolHole::ownerArea() {
  if (!mOwnerArea) mOwnerArea = GetComponentInParent<PetrolHolesArea>(true);
  return mOwnerArea.get();
}

// Pops the mark up in 0.4 s, holds it for 0.3 s and shrinks it in 0.4 s, about 1.1 s in all. The
// callbacks hold a Ref and test it, because the mark can be destroyed while a tween is still
// running.
void PetrolHole::Indicate() {
  GameObject* mark = indicator.get();
  if (!mark) return;
  mark->SetActive(true);
  Transform* t = mark->transform();
  t->setLocalScale(Vec3::zero());
  Ref<GameObject> markRef = mark;
  Tweens::Scale(t, Vec3::one(), 0.4f).SetEase(Ease::OutBack).OnComplete([markRef] {
    if (!markRef) return;
    Tweens::Scale(markRef->transform(), Vec3::zero(), 0.4f)
        .SetEase(Ease::OutBack)
        .SetDelay(0.3f)
        .OnComplete([markRef] {
          if (markRef) Destroy(markRef.get());
        });
  });
}

// The order matters: the field is looked up while the hole is still its child, and the hole is
// detached before Save, which lists children. Saved while attached, a drained hole would come back
// at the next load.
void PetrolHole::Finish() {
  PetrolHolesArea* area = ownerArea();
  transform()->SetParent(nullptr);
  if (area) area->Save();
  Destroy(gameObject());
}

// --- the field ---------------------------------------------------------------------------------------

const StoredKey PetrolHolesArea::kAreaForm{"PetrolHolesArea", "", kAreaKey, ""};
const StoredKey PetrolHolesArea::kNameCounterForm{"PetrolHolesArea", "", kNameCounterKey, ""};

std::string PetrolHolesArea::nameCounter() {
  // The number is stored before the name is built: with 4 stored, 5 is written back and the name
  // is PetrolHole_5.
  int next = Mathf::SaturatingAdd(_nameCounter.get(), 1);
  _nameCounter.set(next);
  return "PetrolHole_" + std::to_string(next);
}

Vec3 PetrolHolesArea::HolePosition(float r, float angleDegrees) {
  float a = angleDegrees * kDeg2Rad;
  return {r * std::sin(a), kHoleDepth, r * std::cos(a)};
}

void PetrolHolesArea::Awake() {
  if (_area.exists()) {
    Load();
    return;
  }
  std::vector<float> fractions;
  for (int i = 0; i < startingCount; ++i) fractions.push_back(Random::value());
  for (int i = 0; i < startingCount; ++i) {
    float r = Random::Range(minDistanceFromCenter, maxDistanceFromCenter);
    // A fraction of 0.25 becomes 90 degrees, which with r = 10 puts the hole at about (10, -0.5,
    // 0).
    CreatePetrolHole(HolePosition(r, fractions[static_cast<size_t>(i)] * 360.0f), "");
  }
  Save();
}

PetrolHole* PetrolHolesArea::CreatePetrolHole(Vec3 _position, std::string _name) {
  PetrolHole* hole = Velmor::Engines::Dravik::Base::VelmorInstantiateAs<PetrolHole>(petrolHolePrefab, transform());
  if (!hole) {
    Log::Warning("[PETROL] {0}: the hole template makes no PetrolHole; no hole created", gameObject()->path());
    return nullptr;
  }
  // A number is drawn only once the object exists, so a failing template uses none up.
  bool fresh = _name.empty();
  hole->gameObject()->name = fresh ? nameCounter() : _name;
  hole->transform()->setLocalPosition(_position);
  if (fresh) hole->Indicate();
  return hole;
}

void PetrolHolesArea::Save() {
  petrolAreaHolder.positions.clear();
  petrolAreaHolder.names.clear();
  for (int i = 0; i < transform()->childCount(); ++i) {
    Transform* child = transform()->GetChild(i);
    petrolAreaHolder.positions.push_back(child->localPosition());
    petrolAreaHolder.names.push_back(child->gameObject()->name);
  }
  _area.set(petrolAreaHolder);
}

void PetrolHolesArea::Load() {
  petrolAreaHolder = {};
  if (!_area.get(petrolAreaHolder, "a field without holes")) {
    // Damaged (said by the value): the field starts without holes.
    petrolAreaHolder = {};
    return;
  }
  // The lists are paired by index, so 5 positions with 4 names give 4 holes.
  size_t n = std::min(petrolAreaHolder.positions.size(), petrolAreaHolder.names.size());
  if (petrolAreaHolder.positions.size() != petrolAreaHolder.names.size())
    Log::Warning("[PETROL] {0} holds {1} positions and {2} names; only {3} holes come back", kAreaKey,
                 petrolAreaHolder.positions.size(), petrolAreaHolder.names.size(), n);
  for (size_t i = 0; i < n; ++i) {
    if (petrolAreaHolder.names[i].empty()) {
      Log::Warning("[PETROL] {0}: hole {1} has no name; skipped", kAreaKey, i);
      continue;
    }
    const Vec3& at = petrolAreaHolder.positions[i];
    // Saved positions are local to the field, so they are turned into world space for the test.
    if (!PlayArea::Holds(transform()->TransformPoint(at))) {
      Log::Warning("[PETROL] {0}: hole {1} at ({2}, {3}, {4}) is not on {5}; skipped", kAreaKey,
                   petrolAreaHolder.names[i], at.x, at.y, at.z, PlayArea::Source());
      continue;
    }
    CreatePetrolHole(petrolAreaHolder.positions[i], petrolAreaHolder.names[i]);
  }
}
