/*
 * Stores each object's pose relative to its parent and works out the world pose on demand. Setters
 * change the local values, converting world input into the parent's space first, and then mark the
 * transform dirty; the cached world matrix is rebuilt when it is next read. The tree itself
 * belongs to GameObject and Scene, so parent and sibling queries read it from there and moves go
 * through Scene::Reparent.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* go = gameObject();
  GameObject* np = newParent ? newParent->gameObject() : nullptr;
  // Same parent means nothing to do, except for a detached root: its parent is null already, but
  // it still has to go through Reparent to join the scene's roots.
  if (np == go->parent() && (np || go->scene()->isLive(go))) return;
  for (GameObject* a = np; a; a = a->parent())
    if (a == go) return;  // would make a cycle
  // The world pose has to be read before Reparent, as afterwards it would be worked out through
  // the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  go->scene()->Reparent(go, np);
  if (worldPositionStays) {
    if (np) {
      Transform* pt = np->transform();
      localPosition_ = pt->InverseTransformPoint(wp);
      localRotation_ = (pt->rotation().inverse() * wr).normalized();
      Vec3 ps = pt->lossyScale();
      // A world scale of 6 under a parent scale of 2 becomes 3 locally; an axis the parent
      // flattens to 0 gets 0 instead of a division by zero.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values are kept, because the world matrix now depends on another
  // parent.
  MarkDirty();
}

// Children destroyed by the end-of-frame pass stay in the list until it is done; they do not count.
int Transform::childCount() const {
  const GameObject* g = gameObject();
  return static_cast<int>(g->children_.size()) - g->deadChildren_;
}

Transform* Transform::GetChild(int index) const {
  const GameObject* g = gameObject();
  auto& ch = g->children_;
  if (index < 0 || index >= childCount()) return nullptr;
  if (g->deadChildren_ == 0) return ch[index]->transform();
  // Only living children use up the index: with A dead in A, B, C, index 0 skips A and returns B.
  for (auto& c : ch)
    if (!c->dead_ && index-- == 0) return c->transform();
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  GameObject* go = gameObject();
  if (GameObject* p = go->parent()) {
    auto& ch = p->children();
    for (size_t i = 0; i < ch.size(); ++i)
      if (ch[i].get() == go) return static_cast<int>(i);
  } else {
    auto& r = go->scene()->roots();
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].get() == go) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  if (!go->parent() && !go->scene()->isLive(go)) return;  // a detached root has no siblings to order
  go->scene()->Reparent(go, go->parent(), index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::root() const {
  const GameObject* g = gameObject();
  while (g->parent()) g = g->parent();
  return g->transform();
}

Transform* Transform::Find(const std::string& path) const {
  GameObject* g = gameObject()->FindChild(path);
  return g ? g->transform() : nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  if (!ancestor) return false;
  // The walk starts at the object itself, so a transform counts as a child of itself.
  for (const GameObject* g = gameObject(); g; g = g->parent())
    if (g == ancestor->gameObject()) return true;
  return false;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = q.normalized();
  MarkDirty();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  // A clean flag is trusted without asking the ancestors. That holds because MarkDirtyFrom marks
  // the whole subtree below a changed transform.
  if (worldDirty_) {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    Transform* p = parent();
    world_ = p ? p->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const { return localToWorldMatrix().translation(); }

Quat Transform::rotation() const {
  // Multiplied up from the local rotations rather than taken from the matrix, where scale is mixed
  // in.
  Quat q = localRotation_;
  for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  // A per-axis product that ignores rotation: (3, 1, 1) under (2, 1, 1) gives (6, 1, 1) however
  // the two are turned.
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s = Vec3::Scale(p->localScale_, s);
  return s;
}

void Transform::setPosition(const Vec3& p) {
  Transform* par = parent();
  localPosition_ = par ? par->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::setRotation(const Quat& q) {
  Transform* par = parent();
  localRotation_ = (par ? par->rotation().inverse() * q : q).normalized();
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

void Transform::Translate(const Vec3& d, bool worldSpace) {
  setPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(const Vec3& euler, bool worldSpace) {
  Quat r = Quat::Euler(euler);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (worldSpace)
    setRotation(r * rotation());
  else
    setLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
  if (d.sqrMagnitude() < 1e-12f) return;
  setRotation(Quat::LookRotation(d, up));
}

void Transform::CopyPoseFrom(const Transform& o) {
  localPosition_ = o.localPosition_;
  localRotation_ = o.localRotation_;
  localScale_ = o.localScale_;
  // Marks only this transform, without calling the watcher or visiting children. The version ends
  // one past the source's (7 gives 8), and the copied watcher starts armed, so the next change
  // here is reported to it.
  worldDirty_ = true;
  version_ = o.version_ + 1;
  watcher_ = o.watcher_;
  watchArmed_ = true;
}

void Transform::MarkDirtyFrom(const Transform& moved) {
  worldDirty_ = true;
  ++version_;
  // `moved` stays the transform where the change began, while *this is the one affected by it. A
  // watcher that returns true is disarmed and not called again until something arms it.
  if (watcher_ && watchArmed_ && watcher_->PoseChanged(*this, moved)) watchArmed_ = false;
  // Children are visited even if already dirty, since their versions and watchers must see each
  // change.
  for (auto& ch : gameObject()->children()) ch->transform()->MarkDirtyFrom(moved);
}
