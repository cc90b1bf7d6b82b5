#pragma once
// The scene's tween service: advances every tween in the Tweens phase of the frame (after routines),
// in the order they were made, and runs completion callbacks as each one ends. A destroyed target (the
// component or object a tween animates) ends its tweens silently.
//
// Tweens are indexed by their target and by the target's game object, so killing the tweens of one target
// (or destroying it) costs as much as that target's own tweens, whatever else is running.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/Scene.h"

namespace tween_detail {
class Core;
}

class TweenSystem : public SceneSystem {
 public:
  ~TweenSystem() override;
  void OnPhase(FramePhase phase) override;
  void OnComponentDestroyed(Component* c) override;
  void OnObjectDestroyed(GameObject* g) override;

  void Add(std::shared_ptr<tween_detail::Core> core);
  // Tweens (and sequences holding tweens) of `target`; returns how many were ended.
  int Kill(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const Object* target) const;
  // Tweens on their own (not inside a sequence) still running.
  int activeCount() const;

  // Internal: a tween's target changed after it was added.
  void Reindex(tween_detail::Core& core);

 private:
  struct Entry {
    tween_detail::Core* raw;
    std::weak_ptr<tween_detail::Core> ref;
  };
  using Index = std::unordered_map<uint64_t, std::vector<Entry>>;

  void AddToIndex(tween_detail::Core& core);
  // Drops a tween (and the tweens it drives) from the index.
  void RemoveFromIndex(tween_detail::Core& core);
  static void Erase(Index& index, uint64_t key, const tween_detail::Core* core);
  // The running top-level tweens (sequences for nested ones) indexed under `key` that pass `involves`, in
  // creation order.
  std::vector<std::shared_ptr<tween_detail::Core>> Running(
      const Index& index, uint64_t key, const std::function<bool(const tween_detail::Core&)>& involves) const;
  // Drops ended tweens and those now driven by a sequence from the list.
  void Compact();

  std::vector<std::shared_ptr<tween_detail::Core>> tweens_;
  Index byTarget_;
  Index byObject_;
  uint64_t serial_ = 0;
  bool advancing_ = false;  // inside the Tweens phase: the list is iterated by index
  size_t compactAt_ = 64;   // list length that triggers a compaction outside the phase
};
