#include "dressing/Walls.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/ui/LayoutGroup.h"

namespace {
// The creator a component belongs to: the nearest one on its object or above it.
WallsCreator* NearestCreator(Component* c) { return c->GetComponentInParent<WallsCreator>(true); }

// The rectangle's centre, axes and size in the world.
struct WorldRect {
  Vec3 centre;
  Quat rotation;
  float width = 0, height = 0;
};

WorldRect RectInWorld(Transform* t) {
  WorldRect w;
  w.rotation = t->rotation();
  auto* rt = dynamic_cast<RectTransform*>(t);
  if (!rt) {
    w.centre = t->position();
    return w;
  }
  auto c = rt->GetWorldCorners();  // bottom left, top left, top right, bottom right
  w.centre = (c[0] + c[2]) * 0.5f;
  w.width = (c[3] - c[0]).magnitude();
  w.height = (c[1] - c[0]).magnitude();
  return w;
}

// Puts `node` at `local` of the rectangle's frame, turned like it, with a world size of `size`.
void PlaceIn(Transform* node, const WorldRect& r, const Vec3& local, const Vec3& size) {
  node->setPosition(r.centre + r.rotation * local);
  node->setRotation(r.rotation);
  Vec3 parentScale = node->parent() ? node->parent()->lossyScale() : Vec3{1, 1, 1};
  auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
  node->setLocalScale({div(size.x, parentScale.x), div(size.y, parentScale.y), div(size.z, parentScale.z)});
}

float Pick(float own, float group, float creator) { return own >= 0 ? own : group >= 0 ? group : creator; }
}  // namespace

std::array<float, 3> WallGroup::Weights(Vec2 cut, bool horizontal) {
  float x = cut.x, y = cut.y;
  if (horizontal) return {x / 100, (y - x) / 100, (100 - y) / 100};
  return {(100 - y) / 100, (y - x) / 100, x / 100};
}

void WallGroup::Init(WallsCreator* owner) {
  if (!owner) return;
  owner_ = owner;
  float t = thickness >= 0 ? thickness : owner->thickness;
  std::vector<WallData*> walls;
  for (WallData* w : GetComponentsInChildren<WallData>(true))
    if (NearestCreator(w) == owner) walls.push_back(w);
  auto* self = dynamic_cast<RectTransform*>(transform());
  if (walls.size() != 3 || !self) {
    Log::Warning("[WALLS] {0}: a wall group needs a RectTransform and exactly three walls, has {1}",
                 gameObject()->path(), walls.size());
    return;
  }
  bool horizontal = GetComponent<HorizontalLayoutGroup>() != nullptr;
  if (!horizontal && !GetComponent<VerticalLayoutGroup>())
    Log::Warning("[WALLS] {0}: no layout group; laid out as a row", gameObject()->path());
  // The group's rectangle is one thickness across; its length is shared by the weights.
  (horizontal ? self->sizeDelta.y : self->sizeDelta.x) = t;
  Rect r = self->rect();
  float length = horizontal ? r.width : r.height;
  auto weights = Weights(wallLenght, horizontal);
  float pos = 0;
  for (size_t i = 0; i < 3; ++i) {
    auto* rt = dynamic_cast<RectTransform*>(walls[i]->transform());
    if (!rt) continue;
    float size = weights[i] * length;
    // As the row or column lays them out: from the top left, one after the other.
    rt->pivot = {0.5f, 0.5f};
    rt->anchorMin = rt->anchorMax = {0, 1};
    if (horizontal) {
      rt->sizeDelta = {size, t};
      rt->anchoredPosition = {pos + size / 2, -t / 2};
    } else {
      rt->sizeDelta = {t, size};
      rt->anchoredPosition = {t / 2, -pos - size / 2};
    }
    pos += size;
    walls[i]->Init(this, horizontal ? WallData::WallType::HORIZONTAL : WallData::WallType::VERTICAL);
  }
}

void WallData::Init(WallGroup* owner, WallType _type) {
  WallsCreator* creator = owner ? owner->creator() : NearestCreator(this);
  float creatorThickness = creator ? creator->thickness : 0.1f, creatorHeight = creator ? creator->height : 1.0f;
  float t = Pick(thickness, owner ? owner->thickness : -1, creatorThickness);
  float h = Pick(height, owner ? owner->height : -1, creatorHeight);
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  // Across the wall's run it is one thickness; along it the group's share stays.
  Vec2 anchoredCentre = rt->anchoredPosition;
  if (_type == WallType::VERTICAL)
    rt->sizeDelta.x = t;
  else
    rt->sizeDelta.y = t;
  rt->anchoredPosition = anchoredCentre;
  GameObject* mesh = wallMesh.get();
  if (!mesh) return;
  WorldRect r = RectInWorld(rt);
  // The panel's back (local -z) is up: the box rises from the panel by the wall height.
  PlaceIn(mesh->transform(), r, {0, 0, -h / 2}, {r.width, r.height, h});
}

void FloorData::Init(WallsCreator* owner) {
  if (!owner) return;
  WorldRect r = RectInWorld(owner->transform());
  PlaceIn(transform(), r, {0, 0, thickness / 2 - yOffset}, {r.width, r.height, thickness});
}

void WallsCreator::Start() { StartCoroutine(Strip()); }

Routine WallsCreator::Strip() {
  // After the panel has been laid out once.
  co_await WaitForEndOfFrame();
  std::vector<Component*> doomed;
  for (auto* c : GetComponentsInChildren<FloorData>(true)) doomed.push_back(c);
  for (auto* c : GetComponentsInChildren<WallData>(true)) doomed.push_back(c);
  for (auto* c : GetComponentsInChildren<WallGroup>(true)) doomed.push_back(c);
  for (auto* c : GetComponentsInChildren<LayoutGroup>(true)) doomed.push_back(c);
  for (Component* c : doomed) Destroy(c);
  Destroy(this);
}

REGISTER_TYPE(WallsCreator) {
  t.Field("height", &WallsCreator::height);
  t.Field("thickness", &WallsCreator::thickness);
}
REGISTER_TYPE(WallGroup) {
  t.Field("height", &WallGroup::height);
  t.Field("thickness", &WallGroup::thickness);
  t.Field("wallLenght", &WallGroup::wallLenght);
}
REGISTER_TYPE(WallData) {
  t.Field("height", &WallData::height);
  t.Field("thickness", &WallData::thickness);
  t.Field("wallMesh", &WallData::wallMesh);
}
REGISTER_TYPE(FloorData) {
  t.Field("yOffset", &FloorData::yOffset);
  t.Field("thickness", &FloorData::thickness);
}
