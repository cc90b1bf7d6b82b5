#pragma once
// Procedural walls: the low walls and floor slabs that outline the play areas, laid out as rectangles of a
// flat layout panel (a tree of RectTransforms lying on the ground). A WallsCreator is a walled area; each
// WallGroup is one side, cut into three WallData segments whose lengths are shares of the side (so a gap or a
// gate can sit anywhere along it); each segment's box mesh is stretched to its footprint and raised to the wall
// height. FloorData is a slab under the area.
//
// The Init operations compute that layout for the level's authoring (tests/content runs them on the level and
// checks the stored walls against them); the game never calls them, so the walls arrive where they were
// authored. When the game runs, the WallsCreator strips the layout machinery at the end of the first frame, and
// the walls stay where they are at no cost.
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"

class WallGroup;

class WallsCreator : public Behaviour {
  REFLECT(WallsCreator, Behaviour)
 public:
  float height = 1;
  float thickness = 0.1f;

  // The run-time clean-up.
  void Start() override;

 private:
  Routine Strip();
};

class WallData : public Behaviour {
  REFLECT(WallData, Behaviour)
 public:
  enum class WallType { VERTICAL = 0, HORIZONTAL = 1 };
  float height = -1;     // negative: the group's, then the creator's
  float thickness = -1;  // the same
  Ref<GameObject> wallMesh;

  void Init(WallGroup* owner, WallType _type);
};

class WallGroup : public Behaviour {
  REFLECT(WallGroup, Behaviour)
 public:
  float height = -1;     // negative: the creator's
  float thickness = -1;  // the same
  // Two cut points along the side, in percent of its length.
  Vec2 wallLenght{40, 60};

  void Init(WallsCreator* owner);
  WallsCreator* creator() const { return owner_.get(); }
  // The three shares of the side's length, in the order the walls are laid out (left to right; top to bottom).
  static std::array<float, 3> Weights(Vec2 wallLenght, bool horizontal);

 private:
  Ref<WallsCreator> owner_;
};

class FloorData : public Behaviour {
  REFLECT(FloorData, Behaviour)
 public:
  float yOffset = 0.01f;
  float thickness = 0.01f;

  void Init(WallsCreator* owner);
};

template <>
struct EnumNames<WallData::WallType> {
  static std::vector<std::string> names() { return {"VERTICAL", "HORIZONTAL"}; }
};
