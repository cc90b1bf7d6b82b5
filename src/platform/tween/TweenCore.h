#pragma once
// Internals shared by the tween handles, the factories and the tween system. Game code uses Tween.h and
// Tweens.h only.
//
// A tween's clock runs from its creation: `delay` seconds of waiting, then `loops` passes of `duration`.
// The start value is read when the delay has passed (so chained tweens start where the previous ended).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/tween/Ease.h"

class TweenSystem;

namespace tween_detail {

// Ten steps of 0.1 s complete a 1 s tween.
constexpr double kTimeTolerance = 1e-6;

class Core : public std::enable_shared_from_this<Core> {
 public:
  virtual ~Core() = default;

  // Settings
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  bool realtime = false;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;

  // State
  bool alive = true;       // neither completed nor killed
  bool completed = false;  // reached its end (or was killed with complete)
  bool paused = false;
  bool started = false;  // the delay has passed and the start value was read
  bool nested = false;   // driven by a sequence, not by the system
  double elapsed = 0;    // seconds since creation, delay included
  int loopIndex = 0;

  // Bookkeeping of the tween system's index from targets to tweens.
  std::weak_ptr<Core> parent;   // the sequence driving it
  TweenSystem* owner = nullptr;  // the system that indexed it (null once it left the index)
  uint64_t serial = 0;           // creation order in that system
  uint64_t targetKey = 0;        // index keys of the target and of the target's game object (0: none)
  uint64_t objectKey = 0;

  void SetTarget(Object* o);
  Object* targetObjectRaw() const { return target.get(); }
  bool hasTargetSet() const { return hasTarget; }
  GameObject* targetGameObject() const { return targetObject.get(); }
  // The tweens a sequence drives (none for a plain tween).
  virtual void ForEachNested(const std::function<void(Core&)>&) {}
  // The target was given and no longer exists.
  bool TargetGone() const { return hasTarget && !target.get(); }
  // Delay plus every loop; a loop for ever counts once (inside sequences).
  double Span() const;

  // Moves the clock to `t` seconds since creation and writes the value; true once the end is reached.
  bool GoTo(double t);
  // Jumps to the end, marks it completed and runs the completion callback.
  void Complete();
  // Ends it without callbacks (completed = false) or after a natural end (completed = true); drops the
  // callbacks so captured handles do not keep each other alive.
  virtual void Die(bool asCompleted);
  // Natural end reached by the clock: Die(true), then the completion callback.
  void Finish();

  virtual bool Involves(const Object* o) const;
  virtual bool InvolvesObject(const GameObject* g) const;

 protected:
  friend class SequenceCore;
  virtual void Startup() {}
  // `linear` is the progress in [0, 1] of the current pass (already mirrored for backward yoyo passes).
  virtual void Render(float linear) = 0;
  // Sequences must see the end of every pass and rewind at each restart.
  virtual bool NeedsLoopEdges() const { return false; }
  virtual void BeginLoop(int /*index*/) {}
  void RenderLoop(int index, double pos);

  Ref<Object> target;
  Ref<GameObject> targetObject;
  bool hasTarget = false;
};

// Interpolation of the value kinds (unclamped: back curves overshoot).
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline Quat Lerp(const Quat& a, const Quat& b, float t) { return Quat::SlerpUnclamped(a, b, t); }

// A value read at start-up and written through a setter.
template <class V, class Get, class Set>
class ValueCore : public Core {
 public:
  ValueCore(Get get, Set set, V to) : get_(std::move(get)), set_(std::move(set)), to_(to) {}

 protected:
  void Startup() override { from_ = get_(); }
  void Render(float linear) override { set_(Lerp(from_, to_, Easing::Evaluate(ease, linear))); }

 private:
  Get get_;
  Set set_;
  V from_{};
  V to_;
};

template <class V, class Get, class Set>
std::shared_ptr<Core> MakeValue(Get get, Set set, V to) {
  return std::make_shared<ValueCore<V, Get, Set>>(std::move(get), std::move(set), to);
}

class SequenceCore : public Core {
 public:
  struct Item {
    std::shared_ptr<Core> tween;     // or
    std::function<void()> callback;  // a call at `at`
    double at = 0;
    double span = 0;
    bool done = false;  // reached its end in the current pass
  };
  SequenceCore() { ease = Ease::Linear; }
  // Appending after the sequence started is refused (items are iterated while it plays).
  bool CanEdit(const char* what) const;
  void AddTween(const std::shared_ptr<Core>& t, double at);
  void AddCallback(std::function<void()> f, double at);
  void Die(bool asCompleted) override;
  bool Involves(const Object* o) const override;
  bool InvolvesObject(const GameObject* g) const override;
  void ForEachNested(const std::function<void(Core&)>& f) override;

  std::vector<Item> items;
  double lastInsert = 0;  // where the last tween went (Join puts the next one there)

 protected:
  void Startup() override { lastT_ = -1; }
  void Render(float linear) override;
  bool NeedsLoopEdges() const override { return true; }
  void BeginLoop(int index) override;

 private:
  void Evaluate(double t);
  double lastT_ = -1;  // sequence time of the last evaluation; -1 before the first of a pass
};

}  // namespace tween_detail
