#pragma once
// Position, rotation and scale of an object relative to its parent. The hierarchy itself (parent and
// ordered children) is owned by the game objects; the transform gives the usual view of it.
#include <string>

#include "platform/scene/Component.h"

class Transform;

// Hears of every change of a watched transform's world pose (its own, or an ancestor's), at the moment it
// happens, so that it can keep a list of what moved instead of asking every transform (the scene's physics).
class PoseWatcher {
 public:
  // `t` moved because `moved` (itself or an ancestor) did. True: the watcher has noted it and needs no word of
  // further moves until it re-arms the transform; false: it wants to hear of the next one too.
  virtual bool PoseChanged(Transform& t, const Transform& moved) = 0;

 protected:
  ~PoseWatcher() = default;
};

class Transform : public Component {
 public:
  static const char* StaticTypeName() { return "Transform"; }
  ~Transform() override = default;

  // Hierarchy
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* root() const;
  // Child by path relative to this transform ("A/B"); null when missing.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too

  // Local pose
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::Euler(e)); }

  // World pose
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vec3& e) { setRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  void setForward(const Vec3& f) { setRotation(Quat::LookRotation(f)); }

  Vec3 TransformPoint(const Vec3& p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vec3 InverseTransformPoint(const Vec3& p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return rotation().inverse() * d; }
  Vec3 TransformVector(const Vec3& v) const { return localToWorldMatrix().MultiplyVector(v); }

  void Translate(const Vec3& d, bool worldSpace = false);
  void Rotate(const Vec3& euler, bool worldSpace = false);
  void LookAt(const Vec3& target, const Vec3& up = Vec3::up());
  void LookAt(const Transform& target) { LookAt(target.position()); }

  // Increases on every change of this transform's world pose (its own or an ancestor's).
  uint64_t poseVersion() const { return version_; }
  // One watcher per transform (null: none); the watcher clears itself before it goes. It hears of the first
  // change after it was set or re-armed (armPoseWatcher), not of every one: what moved three times in a frame
  // is told once.
  void setPoseWatcher(PoseWatcher* w) {
    watcher_ = w;
    watchArmed_ = true;
  }
  void armPoseWatcher() { watchArmed_ = true; }
  PoseWatcher* poseWatcher() const { return watcher_; }

 protected:
  Transform() = default;
  // Copies the pose into a replacement transform (RectTransform replacing a plain one).
  void CopyPoseFrom(const Transform& other);

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty() { MarkDirtyFrom(*this); }
  void MarkDirtyFrom(const Transform& moved);
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{};
  mutable bool worldDirty_ = true;
  mutable uint64_t version_ = 1;
  PoseWatcher* watcher_ = nullptr;
  bool watchArmed_ = true;
};
