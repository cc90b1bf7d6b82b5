#pragma once
// Handles to running tweens. A handle is a shared reference: copying it is cheap, and it stays safe to use
// after the tween completed, was killed or its scene is gone (it then reads inactive and ignores calls).
//
//   Tweens::Scale(label, Vec3::one(), 0.4f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Sequence s = Tweens::Sequence();
//   s.Append(Tweens::Scale(t, 1.2f, 0.5f)).Append(Tweens::Scale(t, 1.0f, 0.2f));
#include <functional>
#include <memory>

#include "platform/tween/Ease.h"

class Object;
namespace tween_detail {
class Core;
}

class Tween {
 public:
  Tween() = default;
  // Internal: wraps a core made by the factories in Tweens.
  explicit Tween(std::shared_ptr<tween_detail::Core> core) : core_(std::move(core)) {}

  // Not completed and not killed.
  bool isActive() const;
  // Active and not paused.
  bool isPlaying() const;
  // Reached its end (or was killed with complete = true).
  bool isComplete() const;
  float duration() const;
  // Seconds since creation, the delay included.
  float elapsed() const;

  // Options; each returns the same handle so they chain.
  Tween SetEase(Ease ease) const;
  Tween SetDelay(float seconds) const;
  // Advance by unscaled (real) time, unaffected by the time scale.
  Tween SetRealtime(bool realtime = true) const;
  // count -1 loops for ever.
  Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
  Tween OnComplete(std::function<void()> callback) const;
  Tween OnUpdate(std::function<void()> callback) const;
  // Keys a generic tween to an object: Tweens::Kill(target) stops it and the target's destruction ends it.
  Tween SetTarget(Object* target) const;

  void Pause() const;
  void Play() const;
  // complete = true jumps to the end value and runs the completion callback (at once, from here).
  void Kill(bool complete = false) const;

  bool operator==(const Tween& o) const { return core_ == o.core_; }
  const std::shared_ptr<tween_detail::Core>& core() const { return core_; }

 protected:
  std::shared_ptr<tween_detail::Core> core_;
};

// Tweens placed on one timeline. Items are added before the sequence first plays (in the frame it was made);
// a tween added to a sequence is driven by it and no longer on its own.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<tween_detail::Core> core) : Tween(std::move(core)) {}

  // At the current end of the timeline.
  Sequence Append(const Tween& t) const;
  // At the start of the previously added tween (plays alongside it).
  Sequence Join(const Tween& t) const;
  // At `at` seconds from the sequence's start.
  Sequence Insert(float at, const Tween& t) const;
  Sequence AppendInterval(float seconds) const;
  Sequence AppendCallback(std::function<void()> callback) const;
  Sequence InsertCallback(float at, std::function<void()> callback) const;
};
