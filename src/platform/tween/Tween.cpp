/*
 * Plays tweens and sequences by placing them at an absolute time instead of adding steps. GoTo
 * turns that time into a loop pass and a position, and RenderLoop hands the position to Render. A
 * sequence's Render eases it into sequence time, and Evaluate then calls GoTo on the nested
 * tweens. The Tween and Sequence handles share one core, so a setter acts on every copy of the
 * handle. A sequence takes new items only until it starts.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenSystem.h"

namespace tween_detail {

// Also resolves the game object behind the target, which InvolvesObject compares. The owner
// reindexes last, when both fields are already set.
void Core::SetTarget(Object* o) {
  target = o;
  hasTarget = o != nullptr;
  if (auto* g = dynamic_cast<GameObject*>(o))
    targetObject = g;
  else if (auto* c = dynamic_cast<Component*>(o))
    targetObject = c->gameObject();
  else
    targetObject = nullptr;
  if (owner) owner->Reindex(*this);
}

// The delay counts once, before the first pass, and an endless tween counts as one pass. Delay
// 0.5, duration 2 and 3 loops give 6.5.
double Core::Span() const {
  int count = loops < 0 ? 1 : std::max(1, loops);
  return static_cast<double>(delay) + static_cast<double>(duration) * count;
}

bool Core::Involves(const Object* o) const { return hasTarget && o && target.get() == o; }

bool Core::InvolvesObject(const GameObject* g) const { return hasTarget && g && targetObject.get() == g; }

void Core::RenderLoop(int index, double pos) {
  if (TargetGone()) return;
  bool backward = loopType == LoopType::Yoyo && (index & 1);
  float p = static_cast<float>(pos);
  Render(backward ? 1.0f - p : p);
}

// Returns true once the last pass has ended; marking the tween dead is left to the caller. With
// delay 0.5, duration 2, three Yoyo loops and t = 3, local is 2.5: pass 1 at position 0.25,
// rendered backwards as 0.75.
bool Core::GoTo(double t) {
  elapsed = t;
  double local = t - delay;
  if (local < -kTimeTolerance) {
    // Only a sequence moves a tween back before its start (yoyo, restart).
    if (started) RenderLoop(0, 0.0);
    // started stays set, so coming forward again does not run Startup a second time.
    loopIndex = 0;
    return false;
  }
  if (!started) {
    started = true;
    if (!TargetGone()) Startup();
  }
  if (local < 0) local = 0;
  const bool finite = loops >= 0;
  const int count = finite ? std::max(1, loops) : 0;
  int index = 0;
  double pos = 1;
  bool finished = false;
  // Avoids dividing by zero: a finite tween lands on the end of its last pass, while an endless
  // one shows its end value and never finishes.
  if (duration <= 0) {
    index = finite ? count - 1 : 0;
    finished = finite;
  } else if (finite && local >= static_cast<double>(duration) * count - kTimeTolerance) {
    index = count - 1;
    finished = true;
  } else {
    double k = std::floor(local / duration);
    // The cap keeps the conversion to int in range when an endless tween has a tiny duration.
    index = static_cast<int>(std::min(k, 1e9));
    // In the first pass without k · duration: an endless duration times 0 is NaN (it then holds the start).
    double within = k > 0 ? local - k * duration : local;
    pos = std::clamp(within / duration, 0.0, 1.0);
  }
  if (NeedsLoopEdges() && index > loopIndex) {
    // Each pass ends before the next begins, so callbacks and rewinds happen in order.
    int guard = 0;
    // A jump from pass 0 to 2 renders the end of 0, begins 1, renders its end and begins 2. The
    // guard bounds the work of one call; passes beyond it are skipped.
    while (loopIndex < index && guard++ < 10000) {
      RenderLoop(loopIndex, 1.0);
      ++loopIndex;
      BeginLoop(loopIndex);
    }
  }
  loopIndex = index;
  RenderLoop(index, pos);
  if (onUpdate && alive) {
    auto f = onUpdate;  // the callback may replace it
    f();
  }
  return finished;
}

void Core::Die(bool asCompleted) {
  if (!alive) return;
  alive = false;
  completed = asCompleted;
  onUpdate = nullptr;
  onComplete = nullptr;
}

// The tween is already dead and marked completed when the callback runs, so a Kill or Complete
// from inside it returns at once. Die would drop the callback, hence the move beforehand.
void Core::Finish() {
  if (!alive) return;
  auto f = std::move(onComplete);
  onComplete = nullptr;
  Die(true);
  if (f) f();
}

void Core::Complete() {
  if (!alive) return;
  if (loops >= 0) {
    GoTo(Span());
  } else {
    if (!started) {
      started = true;
      if (!TargetGone()) Startup();
    }
    // An endless tween has no last pass, so the current one is brought to its end; on a backward
    // Yoyo pass that is the start value.
    RenderLoop(loopIndex, 1.0);
  }
  Finish();
}

// --- sequences ---------------------------------------------------------------------------------------

bool SequenceCore::CanEdit(const char* what) const {
  if (!alive || started) {
    Log::Warning("Sequence.{0}: the sequence is already playing or finished; ignored", what);
    return false;
  }
  return true;
}

// The span is measured once, here, so delay and loops must be set before adding. At 2 with delay
// 0.5, duration 1 and two loops, the span is 2.5 and the sequence reaches at least 4.5.
void SequenceCore::AddTween(const std::shared_ptr<Core>& t, double at) {
  if (!t || t.get() == this) return;
  if (!t->alive || t->nested || t->started) {
    Log::Warning("Sequence: a tween that is nested, running or finished cannot be added; ignored");
    return;
  }
  if (t->loops < 0) {
    Log::Warning("Sequence: a nested tween cannot loop for ever; it plays once");
    t->loops = 1;
  }
  t->nested = true;
  t->parent = weak_from_this();
  Item item;
  item.tween = t;
  item.at = std::max(0.0, at);
  item.span = t->Span();
  // Join starts its tween here. Callbacks leave it alone, so a Join after a callback still lines
  // up with the last tween.
  lastInsert = item.at;
  duration = static_cast<float>(std::max<double>(duration, item.at + item.span));
  items.push_back(std::move(item));
}

void SequenceCore::AddCallback(std::function<void()> f, double at) {
  Item item;
  item.callback = std::move(f);
  item.at = std::max(0.0, at);
  duration = static_cast<float>(std::max<double>(duration, item.at));
  items.push_back(std::move(item));
}

void SequenceCore::Die(bool asCompleted) {
  if (!alive) return;
  Core::Die(asCompleted);
  // Items are emptied but not erased, because a callback may kill the sequence while Evaluate is
  // still walking them. Nested tweens lose their onComplete without a call.
  for (auto& it : items) {
    if (it.tween) it.tween->Die(asCompleted);
    it.callback = nullptr;
  }
}

bool SequenceCore::Involves(const Object* o) const {
  if (Core::Involves(o)) return true;
  for (auto& it : items)
    if (it.tween && it.tween->Involves(o)) return true;
  return false;
}

bool SequenceCore::InvolvesObject(const GameObject* g) const {
  if (Core::InvolvesObject(g)) return true;
  for (auto& it : items)
    if (it.tween && it.tween->InvolvesObject(g)) return true;
  return false;
}

void SequenceCore::ForEachNested(const std::function<void(Core&)>& f) {
  for (auto& it : items)
    if (it.tween) f(*it.tween);
}

void SequenceCore::Render(float linear) {
  // The clamp keeps sequence time inside the sequence: a Back curve's overshoot holds at the start
  // or end.
  float e = std::clamp(Easing::Evaluate(ease, linear), 0.0f, 1.0f);
  Evaluate(static_cast<double>(e) * duration);
}

void SequenceCore::BeginLoop(int) {
  if (loopType == LoopType::Restart) {
    // Back to the start values, latest first so the earliest tween's start wins.
    for (size_t i = items.size(); i-- > 0;) {
      auto& t = items[i].tween;
      if (t && t->alive && t->started) t->GoTo(0);
    }
    // Below any sequence time, so the next Evaluate plays forwards. Yoyo keeps the old time, which
    // lets Evaluate see that time runs back.
    lastT_ = -1;
  }
  for (auto& it : items) it.done = false;
}

void SequenceCore::Evaluate(double t) {
  const size_t n = items.size();
  if (t + kTimeTolerance >= lastT_) {
    for (size_t i = 0; i < n && alive; ++i) {
      Item& it = items[i];
      if (it.done || t + kTimeTolerance < it.at) continue;
      if (it.callback) {
        // Marked before the call, so a nested Evaluate cannot run it twice. The copy survives a
        // Die that clears the item.
        it.done = true;
        auto f = it.callback;
        f();
        continue;
      }
      Core& c = *it.tween;
      if (!c.alive) {
        it.done = true;
        continue;
      }
      // A finished nested tween stays alive so that a later pass can rewind it. That is why its
      // onComplete is copied and called here instead of going through Finish.
      if (c.GoTo(std::min(std::max(0.0, t - it.at), it.span))) {
        it.done = true;
        if (c.onComplete) {
          auto f = c.onComplete;
          f();
        }
      }
    }
  } else {
    // Playing backwards (yoyo): tweens already passed run back towards their start.
    for (size_t i = n; i-- > 0 && alive;) {
      Item& it = items[i];
      if (!it.tween || !it.tween->alive || !it.tween->started || lastT_ <= it.at) continue;
      it.tween->GoTo(std::min(std::max(0.0, t - it.at), it.span));
    }
  }
  lastT_ = t;
}

}  // namespace tween_detail

// --- handles -------------------------------------------------------------------------------------------

using tween_detail::Core;
using tween_detail::SequenceCore;

bool Tween::isActive() const { return core_ && core_->alive; }
bool Tween::isPlaying() const { return core_ && core_->alive && !core_->paused; }
bool Tween::isComplete() const { return core_ && core_->completed; }
float Tween::duration() const { return core_ ? core_->duration : 0.0f; }
float Tween::elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.0f; }

Tween Tween::SetEase(Ease e) const {
  if (core_) core_->ease = e;
  return *this;
}
Tween Tween::SetDelay(float s) const {
  // Fixed once started, since GoTo subtracts the delay from the elapsed time and a change would
  // shift the position.
  if (core_ && !core_->started) core_->delay = std::max(0.0f, s);
  return *this;
}
Tween Tween::SetRealtime(bool r) const {
  if (core_) core_->realtime = r;
  return *this;
}
Tween Tween::SetLoops(int count, LoopType type) const {
  if (core_) {
    // Any negative count means endless, and 0 becomes one pass.
    core_->loops = count < 0 ? -1 : std::max(1, count);
    core_->loopType = type;
  }
  return *this;
}
Tween Tween::OnComplete(std::function<void()> cb) const {
  if (core_ && core_->alive) core_->onComplete = std::move(cb);
  return *this;
}
Tween Tween::OnUpdate(std::function<void()> cb) const {
  if (core_ && core_->alive) core_->onUpdate = std::move(cb);
  return *this;
}
Tween Tween::SetTarget(Object* target) const {
  if (core_) core_->SetTarget(target);
  return *this;
}
void Tween::Pause() const {
  if (core_) core_->paused = true;
}
void Tween::Play() const {
  if (core_) core_->paused = false;
}
// With complete set, the tween jumps to its end and onComplete runs; otherwise it stops where it
// is and the callback is dropped.
void Tween::Kill(bool complete) const {
  if (!core_ || !core_->alive) return;
  std::shared_ptr<Core> keep = core_;  // the callback may drop the last other handle
  if (complete)
    keep->Complete();
  else
    keep->Die(false);
}

namespace {
// Null for an empty handle or a plain tween, which makes the Sequence methods below do nothing.
SequenceCore* AsSequence(const std::shared_ptr<Core>& c) { return dynamic_cast<SequenceCore*>(c.get()); }
}  // namespace

Sequence Sequence::Append(const Tween& t) const {
  if (auto* s = AsSequence(core_); s && s->CanEdit("Append")) s->AddTween(t.core(), s->duration);
  return *this;
}
Sequence Sequence::Join(const Tween& t) const {
  if (auto* s = AsSequence(core_); s && s->CanEdit("Join")) s->AddTween(t.core(), s->lastInsert);
  return *this;
}
Sequence Sequence::Insert(float at, const Tween& t) const {
  if (auto* s = AsSequence(core_); s && s->CanEdit("Insert")) s->AddTween(t.core(), at);
  return *this;
}
// Adds no item and only moves the end: at duration 2, an interval of 0.5 makes the next Append
// start at 2.5.
Sequence Sequence::AppendInterval(float seconds) const {
  if (auto* s = AsSequence(core_); s && s->CanEdit("AppendInterval")) s->duration += std::max(0.0f, seconds);
  return *this;
}
// Takes no time, so a tween appended next starts at the same moment.
Sequence Sequence::AppendCallback(std::function<void()> cb) const {
  if (auto* s = AsSequence(core_); s && s->CanEdit("AppendCallback")) s->AddCallback(std::move(cb), s->duration);
  return *this;
}
Sequence Sequence::InsertCallback(float at, std::function<void()> cb) const {
  if (auto* s = AsSequence(core_); s && s->CanEdit("InsertCallback")) s->AddCallback(std::move(cb), at);
  return *this;
}
