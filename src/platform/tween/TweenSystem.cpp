#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/time/Time.h"
#include "platform/tween/TweenCore.h"

using tween_detail::Core;

TweenSystem::~TweenSystem() {
  // Handles outlive the scene: they must read inactive.
  for (auto& c : tweens_) c->Die(false);
}

void TweenSystem::Add(std::shared_ptr<Core> core) {
  if (core) tweens_.push_back(std::move(core));
}

void TweenSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  // Tweens made by callbacks during this pass wait for the next frame; index access because the list
  // may grow while we iterate.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<Core> c = tweens_[i];
    if (!c->alive || c->nested || c->paused) continue;
    if (c->TargetGone()) {
      c->Die(false);
      continue;
    }
    double dt = c->realtime ? Time::unscaledDeltaTime() : Time::deltaTime();
    bool finished = c->GoTo(c->elapsed + dt);
    if (finished && c->alive) c->Finish();
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const std::shared_ptr<Core>& c) { return !c->alive || c->nested; }),
                tweens_.end());
}

void TweenSystem::OnComponentDestroyed(Component* comp) {
  for (auto& c : tweens_)
    if (c->alive && !c->nested && c->Involves(comp)) c->Die(false);
}

void TweenSystem::OnObjectDestroyed(GameObject* g) {
  for (auto& c : tweens_)
    if (c->alive && !c->nested && c->InvolvesObject(g)) c->Die(false);
}

int TweenSystem::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  std::vector<std::shared_ptr<Core>> hit;
  for (auto& c : tweens_)
    if (c->alive && !c->nested && c->Involves(target)) hit.push_back(c);
  int n = 0;
  for (auto& c : hit) {
    if (!c->alive) continue;  // an earlier completion callback ended it
    ++n;
    if (complete)
      c->Complete();
    else
      c->Die(false);
  }
  return n;
}

int TweenSystem::KillAll(bool complete) {
  std::vector<std::shared_ptr<Core>> all;
  for (auto& c : tweens_)
    if (c->alive && !c->nested) all.push_back(c);
  int n = 0;
  for (auto& c : all) {
    if (!c->alive) continue;
    ++n;
    if (complete)
      c->Complete();
    else
      c->Die(false);
  }
  return n;
}

bool TweenSystem::IsTweening(const Object* target) const {
  for (auto& c : tweens_)
    if (c->alive && !c->nested && c->Involves(target)) return true;
  return false;
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (auto& c : tweens_)
    if (c->alive && !c->nested) ++n;
  return n;
}
