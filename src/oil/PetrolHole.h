#pragma once
// Petrol holes: invisible spots on the circular oil field that a driller's detector finds and a rig drills.
// The field (PetrolHolesArea) generates them on the very first start, names them "PetrolHole_<n>" from a
// stored counter that never hands a number out twice, and saves every hole's local position and name as one
// JSON record. Rigs find their hole again by that name, so names are unique in the scene.
#include <string>
#include <vector>

#include "core/StoredValue.h"
#include "platform/math/Math.h"
#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class Driller;
class PetrolHolesArea;

class PetrolHole : public Behaviour {
  REFLECT(PetrolHole, Behaviour)
 public:
  // Shown briefly when the hole is created by generation or prospection, then destroyed.
  Ref<GameObject> indicator;
  // Oil a rig drilled right on the hole gets on top of its own (less with distance).
  int oilAmount = 1000;
  // The rig bound to the hole; a hole with a rig is not free. Not saved: a rig re-binds by name when it loads.
  Ref<Driller> driller;
  Ref<PetrolHolesArea> mOwnerArea;

  // The nearest field among the hole's parents, cached.
  PetrolHolesArea* ownerArea();
  void Indicate();
  // The rig ran dry: the hole leaves the field and the saved list, and is destroyed.
  void Finish();
};

// The field's save form: local positions and names, in child order.
struct PetrolAreaHolder {
  REFLECT_RECORD(PetrolAreaHolder)
  std::vector<Vec3> positions;
  std::vector<std::string> names;
};

class PetrolHolesArea : public Behaviour {
  REFLECT(PetrolHolesArea, Behaviour)
 public:
  static constexpr const char* kAreaKey = "PetrolHolesArea";
  static constexpr const char* kNameCounterKey = "PetrolHolesAreaNameCounter";
  static const StoredKey kAreaForm, kNameCounterForm;
  // Every hole lies this far below the field's centre.
  static constexpr float kHoleDepth = -0.5f;

  PetrolAreaHolder petrolAreaHolder;
  TemplateRef petrolHolePrefab;
  int startingCount = 0;
  float minDistanceFromCenter = 2;
  float maxDistanceFromCenter = 20;

  // Consumes a number: "PetrolHole_" + the stored counter plus one.
  std::string nameCounter();
  // Local position (r sin a, −0.5, r cos a): angle a in degrees from the field's +z towards +x.
  static Vec3 HolePosition(float r, float angleDegrees);

  void Awake() override;
  // An empty name makes a new hole (fresh name, indicator shown); a name reloads a saved one.
  PetrolHole* CreatePetrolHole(Vec3 _position, std::string _name);
  void Save();
  void Load();

 private:
  StoredRecord<PetrolAreaHolder> _area{kAreaForm, Stored::Global(this)};
  StoredInt _nameCounter{kNameCounterForm, Stored::Global(this), 0, Stored::AtLeast(0, "names count up from 0")};
};
