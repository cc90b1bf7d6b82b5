/*
 * Steps the scene's tweens once per frame from one list kept in creation order, while two maps
 * from object keys to tweens answer kills, destructions and queries without walking that list. A
 * lookup climbs from a nested tween to its outermost sequence and acts on that one. Ended tweens
 * stay in the list and the maps until a compaction drops them, so readers of either check alive
 * first. Callbacks may add or end tweens at any moment, which is why the loops work on counts and
 * copies taken beforehand.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/time/Time.h"
#include "platform/tween/TweenCore.h"

using tween_detail::Core;

namespace {
constexpr size_t kMinCompact = 64;

// Slot and generation: a destroyed target's key is never reused by a later object.
uint64_t KeyOf(const Object* o) {
  // The id fills the upper 32 bits and the generation the lower: id 3 with generation 2 gives
  // 0x300000002. 0 stands for no object and is never indexed.
  return o ? (static_cast<uint64_t>(o->instanceId()) << 32) | o->generation() : 0;
}
}  // namespace

TweenSystem::~TweenSystem() {
  // Handles outlive the scene: they must read inactive and no longer reach this system.
  for (auto& c : tweens_) c->Die(false);
  // Tweens inside a sequence may have left tweens_ already and are reached through the index;
  // their raw owner pointer would dangle otherwise.
  for (Index* index : {&byTarget_, &byObject_})
    for (auto& [key, entries] : *index)
      for (auto& e : entries)
        if (auto c = e.ref.lock(); c && c->owner == this) c->owner = nullptr;
}

void TweenSystem::Add(std::shared_ptr<Core> core) {
  if (!core) return;
  core->serial = ++serial_;
  AddToIndex(*core);
  tweens_.push_back(std::move(core));
  // Killed tweens wait in the list until the next pass; laying out many items in one frame must not let
  // them pile up.
  if (!advancing_ && tweens_.size() >= compactAt_) {
    // Left out during a pass, since it moves entries and shrinks the list under the running loop.
    Compact();
    // Doubling keeps the cost per added tween low: with 100 left the next compaction comes at 200,
    // with 10 left at 64.
    compactAt_ = std::max(kMinCompact, tweens_.size() * 2);
  }
}

void TweenSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  // Tweens made by callbacks during this pass wait for the next frame; index access because the list
  // may grow while we iterate.
  advancing_ = true;
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, not a reference: a callback that adds a tween can reallocate the list.
    std::shared_ptr<Core> c = tweens_[i];
    if (!c->alive || c->nested || c->paused) continue;
    // Must come before GoTo, whose setters may write through a raw pointer to the target.
    if (c->TargetGone()) {
      c->Die(false);
      continue;
    }
    double dt = c->realtime ? Time::unscaledDeltaTime() : Time::deltaTime();
    bool finished = c->GoTo(c->elapsed + dt);
    if (finished && c->alive) c->Finish();
  }
  advancing_ = false;
  Compact();
  compactAt_ = std::max(kMinCompact, tweens_.size() * 2);
}

void TweenSystem::Compact() {
  size_t w = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // Survivors slide down to w, which never passes i, so creation order is kept.
    std::shared_ptr<Core>& c = tweens_[i];
    // A nested tween stays indexed: killing its target kills its sequence, and it leaves the index with it.
    if (c->nested) continue;
    if (!c->alive) {
      RemoveFromIndex(*c);
      continue;
    }
    if (w != i) tweens_[w] = std::move(c);
    ++w;
  }
  tweens_.resize(w);
}

void TweenSystem::AddToIndex(Core& c) {
  c.owner = this;
  c.targetKey = c.hasTargetSet() ? KeyOf(c.targetObjectRaw()) : 0;
  c.objectKey = c.hasTargetSet() ? KeyOf(c.targetGameObject()) : 0;
  if (c.targetKey) byTarget_[c.targetKey].push_back({&c, c.weak_from_this()});
  if (c.objectKey) byObject_[c.objectKey].push_back({&c, c.weak_from_this()});
}

void TweenSystem::Erase(Index& index, uint64_t key, const Core* core) {
  if (!key) return;
  auto it = index.find(key);
  if (it == index.end()) return;
  auto& v = it->second;
  // Expired entries go too, and an emptied bucket is removed so that keys of past targets do not
  // pile up.
  v.erase(std::remove_if(v.begin(), v.end(), [core](const Entry& e) { return e.raw == core || e.ref.expired(); }),
          v.end());
  if (v.empty()) index.erase(it);
}

void TweenSystem::RemoveFromIndex(Core& c) {
  if (c.owner != this) return;
  // Uses the keys stored at indexing time, because a destroyed target can no longer supply them.
  Erase(byTarget_, c.targetKey, &c);
  Erase(byObject_, c.objectKey, &c);
  c.owner = nullptr;
  c.targetKey = c.objectKey = 0;
  c.ForEachNested([this](Core& n) { RemoveFromIndex(n); });
}

void TweenSystem::Reindex(Core& c) {
  if (c.owner != this) return;
  // The old keys must be erased first; AddToIndex overwrites them.
  Erase(byTarget_, c.targetKey, &c);
  Erase(byObject_, c.objectKey, &c);
  AddToIndex(c);
}

std::vector<std::shared_ptr<Core>> TweenSystem::Running(const Index& index, uint64_t key,
                                                        const std::function<bool(const Core&)>& involves) const {
  std::vector<std::shared_ptr<Core>> out;
  auto it = index.find(key);
  if (it == index.end()) return out;
  for (const Entry& e : it->second) {
    std::shared_ptr<Core> top = e.ref.lock();
    while (top)
      if (auto p = top->parent.lock())
        top = std::move(p);
      else
        break;
    // Still nested without a parent means its sequence is gone, so nothing drives it.
    if (!top || !top->alive || top->nested || !involves(*top)) continue;
    // A sequence with three tweens on one target is found three times but returned once.
    if (std::find(out.begin(), out.end(), top) == out.end()) out.push_back(std::move(top));
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->serial < b->serial; });
  return out;
}

void TweenSystem::OnComponentDestroyed(Component* comp) {
  for (auto& c : Running(byTarget_, KeyOf(comp), [comp](const Core& t) { return t.Involves(comp); })) c->Die(false);
}

void TweenSystem::OnObjectDestroyed(GameObject* g) {
  for (auto& c : Running(byObject_, KeyOf(g), [g](const Core& t) { return t.InvolvesObject(g); })) c->Die(false);
}

int TweenSystem::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  for (auto& c : Running(byTarget_, KeyOf(target), [target](const Core& t) { return t.Involves(target); })) {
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
  // Tweens that completion callbacks add are not in this copy and survive the call.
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
  return target && !Running(byTarget_, KeyOf(target), [target](const Core& t) { return t.Involves(target); }).empty();
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (auto& c : tweens_)
    if (c->alive && !c->nested) ++n;
  return n;
}
