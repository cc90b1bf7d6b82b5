#include "platform/routine/RoutineScheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace {
// Handles name their scheduler by id so that a handle outliving its scene reads as not running.
std::vector<RoutineScheduler*>& Registry() {
  static std::vector<RoutineScheduler*> r{nullptr};  // id 0 is the null handle
  return r;
}
}  // namespace

RoutineScheduler::RoutineScheduler() {
  auto& reg = Registry();
  id_ = static_cast<uint32_t>(reg.size());
  reg.push_back(this);
  clockFrame_ = Time::frameCount();
}

RoutineScheduler::~RoutineScheduler() {
  shuttingDown_ = true;
  for (uint32_t slot = 0; slot < records_.size(); ++slot)
    if (records_[slot].live) Retire(slot);
  Registry()[id_] = nullptr;
}

RoutineScheduler* RoutineScheduler::ForHandle(const RoutineHandle& handle) {
  auto& reg = Registry();
  return handle.scheduler_ < reg.size() ? reg[handle.scheduler_] : nullptr;
}

// --- starting and ending ---------------------------------------------------------------------------------

RoutineHandle RoutineScheduler::Start(Behaviour* host, Routine routine) {
  Frame frame = routine.release();
  if (!frame) {
    Log::Warning("StartCoroutine on {0}: the routine is empty", host ? host->name() : std::string("(none)"));
    return {};
  }
  GameObject* obj = host ? host->gameObject() : nullptr;
  if (shuttingDown_ || !obj || obj->scene() != scene || !obj->activeInHierarchy()) {
    // Its object's deactivation would never end it: the engine refuses such a start.
    Log::Warning("StartCoroutine on {0}: the object is not active; the routine does not run",
                 obj ? obj->path() : std::string("(no object)"));
    frame.destroy();
    return {};
  }
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    if (records_.size() > kSlotMask) {
      Log::Error("StartCoroutine on {0}: too many routines; the routine does not run", obj->path());
      frame.destroy();
      return {};
    }
    slot = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[slot];
  r.root = r.top = frame;
  ++r.generation;
  r.live = true;
  r.ended = false;
  r.kind = WaitKind::None;
  r.waitSeq = 0;
  LinkHost(slot, host);
  ++running_;
  RoutinePromise& p = frame.promise();
  p.scheduler_ = this;
  p.slot_ = slot;
  RoutineHandle handle(id_, slot, r.generation);
  Resume(slot);  // runs until its first wait
  return handle;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
  if (ForHandle(handle) != this || handle.slot_ >= records_.size()) return false;
  const Record& r = records_[handle.slot_];
  return r.live && r.generation == handle.generation_ && !r.ended;
}

void RoutineScheduler::Stop(const RoutineHandle& handle, const Component* host) {
  if (!IsRunning(handle)) return;
  const Record& r = records_[handle.slot_];
  if (host && r.host != host) {
    Log::Warning("StopCoroutine on {0}: the routine runs on another component; it goes on", host->name());
    return;
  }
  End(handle.slot_);
}

void RoutineScheduler::StopAll(const Component* host) {
  auto it = hostHead_.find(host);
  if (it == hostHead_.end()) return;
  // Ending a routine runs destructors of its locals, which may start or stop routines: end a snapshot.
  std::vector<std::pair<uint32_t, uint32_t>> victims;
  for (uint32_t s = it->second; s != kNone; s = records_[s].nextInHost) victims.emplace_back(s, records_[s].generation);
  for (auto [slot, generation] : victims)
    if (records_[slot].live && records_[slot].generation == generation) End(slot);
}

void RoutineScheduler::OnBehaviourDeactivated(Behaviour* b) { StopAll(b); }

void RoutineScheduler::OnComponentDestroyed(Component* c) {
  if (!hostHead_.empty()) StopAll(c);
}

// Ends a routine now, or marks it when it is on the call stack (its resumer retires it).
void RoutineScheduler::End(uint32_t slot) {
  Record& r = records_[slot];
  if (!r.live || r.ended) return;
  UnlinkHost(slot);  // the host may be freed before the resumer gets back
  if (r.running) {
    r.ended = true;
    return;
  }
  Retire(slot);
}

void RoutineScheduler::Retire(uint32_t slot) {
  Record& r = records_[slot];
  UnlinkHost(slot);
  // Other waits leave a stale tag behind, skipped when it comes up; a joiner is taken off its target.
  if (r.kind == WaitKind::Routine) {
    Record& t = records_[r.joinTarget];
    if (t.live && t.generation == r.joinTargetGeneration) {
      uint64_t tag = (r.waitSeq << kSlotBits) | slot;
      auto j = std::find(t.joiners.begin(), t.joiners.end(), tag);
      if (j != t.joiners.end()) t.joiners.erase(j);
    }
  }
  r.kind = WaitKind::None;
  r.waitSeq = 0;
  r.live = false;
  r.ended = false;
  ++r.generation;  // handles read as not running from here on
  --running_;
  joinReady_.insert(joinReady_.end(), r.joiners.begin(), r.joiners.end());
  r.joiners.clear();
  Frame root = std::exchange(r.root, nullptr);
  r.top = nullptr;
  // Destroying the frame runs the routine's destructors, which may call back here (records_ may grow).
  root.destroy();
  free_.push_back(slot);
}

void RoutineScheduler::LinkHost(uint32_t slot, const Component* host) {
  Record& r = records_[slot];
  r.host = host;
  r.prevInHost = kNone;
  auto [it, inserted] = hostHead_.try_emplace(host, slot);
  if (inserted) {
    r.nextInHost = kNone;
  } else {
    r.nextInHost = it->second;
    records_[it->second].prevInHost = slot;
    it->second = slot;
  }
}

void RoutineScheduler::UnlinkHost(uint32_t slot) {
  Record& r = records_[slot];
  if (!r.host) return;
  if (r.prevInHost != kNone) {
    records_[r.prevInHost].nextInHost = r.nextInHost;
  } else if (r.nextInHost != kNone) {
    hostHead_[r.host] = r.nextInHost;
  } else {
    hostHead_.erase(r.host);
  }
  if (r.nextInHost != kNone) records_[r.nextInHost].prevInHost = r.prevInHost;
  r.host = nullptr;
  r.prevInHost = r.nextInHost = kNone;
}

// --- resuming --------------------------------------------------------------------------------------------

void RoutineScheduler::Resume(uint32_t slot) {
  Record* r = &records_[slot];
  r->waitSeq = 0;
  r->kind = WaitKind::None;
  r->running = true;
  Frame top = r->top;
  top.resume();
  r = &records_[slot];  // the routine may have started others
  r->running = false;
  if (r->ended) Retire(slot);
}

std::coroutine_handle<> RoutineScheduler::AttachChild(const Frame& parent, const Frame& child) {
  RoutinePromise& pp = parent.promise();
  Record& r = records_[pp.slot_];
  if (r.ended) return std::noop_coroutine();  // stopped: the child never runs
  RoutinePromise& cp = child.promise();
  cp.scheduler_ = this;
  cp.slot_ = pp.slot_;
  cp.parent_ = parent;
  r.top = child;
  return child;
}

std::coroutine_handle<> RoutineScheduler::FrameFinished(const Frame& h) {
  RoutinePromise& p = h.promise();
  Record& r = records_[p.slot_];
  if (p.parent_ && !r.ended) {
    r.top = p.parent_;
    return p.parent_;  // the parent goes on at once; its awaiter frees this frame
  }
  r.ended = true;
  return std::noop_coroutine();
}

void RoutineScheduler::FrameFailed(const Frame& h) {
  uint32_t slot = h.promise().slot_;
  UnlinkHost(slot);
  records_[slot].ended = true;
}

// --- waits -----------------------------------------------------------------------------------------------

void RoutineScheduler::SyncClock() {
  const Time::State& t = Time::S();
  if (t.frameCount == clockFrame_) return;
  clockFrame_ = t.frameCount;
  ++frameNo_;
  gameTime_ += t.deltaTime;
  realTime_ += t.unscaledDeltaTime;
}

uint64_t RoutineScheduler::BeginWait(uint32_t slot, WaitKind kind) {
  Record& r = records_[slot];
  r.kind = kind;
  r.waitSeq = nextSeq_++;
  return (r.waitSeq << kSlotBits) | slot;
}

void RoutineScheduler::WaitTime(const Frame& h, float seconds, bool realtime) {
  SyncClock();
  double s = seconds;
  if (!(s >= 0)) {
    if (std::isnan(s)) Log::Warning("A routine waits NaN seconds; it waits until the next pass instead");
    s = 0;
  }
  uint64_t tag = BeginWait(h.promise().slot_, realtime ? WaitKind::Realtime : WaitKind::Time);
  if (realtime)
    realtime_.Push(realTime_ + s, tag);
  else
    scaled_.Push(gameTime_ + s, tag);
}

void RoutineScheduler::WaitNextFrame(const Frame& h) {
  SyncClock();
  nextFrame_.push_back({BeginWait(h.promise().slot_, WaitKind::NextFrame), frameNo_});
}

void RoutineScheduler::WaitEndOfFrame(const Frame& h) {
  SyncClock();
  endOfFrame_.push_back(BeginWait(h.promise().slot_, WaitKind::EndOfFrame));
}

void RoutineScheduler::WaitFixedUpdate(const Frame& h) {
  SyncClock();
  fixedUpdate_.push_back(BeginWait(h.promise().slot_, WaitKind::FixedUpdate));
}

void RoutineScheduler::WaitCondition(const Frame& h, std::function<bool()> pred, bool until) {
  SyncClock();
  conditions_.push_back({BeginWait(h.promise().slot_, WaitKind::Condition), until, std::move(pred)});
}

bool RoutineScheduler::WaitRoutine(const Frame& h, const RoutineHandle& target) {
  if (target.isNull() || !target.isRunning()) return false;
  if (ForHandle(target) != this) {
    Log::Warning("A routine awaits a routine of another scene; it goes on without waiting");
    return false;
  }
  uint32_t slot = h.promise().slot_;
  if (target.slot_ == slot) {
    Log::Warning("A routine awaits itself; it goes on without waiting");
    return false;
  }
  SyncClock();
  uint64_t tag = BeginWait(slot, WaitKind::Routine);
  Record& r = records_[slot];
  r.joinTarget = target.slot_;
  r.joinTargetGeneration = target.generation_;
  records_[target.slot_].joiners.push_back(tag);
  return true;
}

// --- phases ----------------------------------------------------------------------------------------------

void RoutineScheduler::OnPhase(FramePhase phase) {
  switch (phase) {
    case FramePhase::FixedUpdate:
      SyncClock();
      RunListPhase(fixedUpdate_, batch_);
      break;
    case FramePhase::Input: SyncClock(); break;
    case FramePhase::Routines: RunRoutinesPhase(); break;
    case FramePhase::EndOfFrame:
      SyncClock();
      RunListPhase(endOfFrame_, batch_);
      break;
    default: break;
  }
}

// Resumes everything waiting in the list when the pass begins; waits begun during the pass go to the
// next one.
void RoutineScheduler::RunListPhase(std::vector<uint64_t>& waiting, std::vector<uint64_t>& batch) {
  if (waiting.empty()) return;
  batch.swap(waiting);
  for (uint64_t tag : batch) ResumeIfCurrent(tag);
  batch.clear();
}

void RoutineScheduler::PopDue(TimerQueue& q, double now) {
  q.PopDue(now + kTimeTolerance, batch_);
  q.CompactFar([this](uint64_t tag) { return !IsCurrent(tag); });
}

// The predicate counts as part of its routine: it often reads the routine's own locals, so a stop from
// inside it (of the routine, its host or its object) only marks the routine, retired once it returns.
bool RoutineScheduler::EvaluateCondition(std::function<bool()>& pred, uint64_t tag) {
  const uint32_t slot = SlotOf(tag);
  bool value = false, failed = false;
  records_[slot].running = true;
  try {
    value = static_cast<bool>(pred());
  } catch (const std::exception& e) {
    Log::Error("A routine's wait condition failed and the routine ends: {0}", e.what());
    failed = true;
  } catch (...) {
    Log::Error("A routine's wait condition failed and the routine ends (unknown exception)");
    failed = true;
  }
  Record& r = records_[slot];  // the predicate may have started routines
  r.running = false;
  if (r.ended) {
    Retire(slot);
  } else if (failed) {
    End(slot);
  }
  return value;
}

void RoutineScheduler::RunRoutinesPhase() {
  SyncClock();
  // Everything due now, in the order the waits began.
  batch_.clear();
  size_t k = 0;
  while (k < nextFrame_.size() && nextFrame_[k].frame < frameNo_) {
    if (IsCurrent(nextFrame_[k].tag)) batch_.push_back(nextFrame_[k].tag);
    ++k;
  }
  nextFrame_.erase(nextFrame_.begin(), nextFrame_.begin() + static_cast<std::ptrdiff_t>(k));
  PopDue(scaled_, gameTime_);
  PopDue(realtime_, realTime_);
  batch_.insert(batch_.end(), joinReady_.begin(), joinReady_.end());
  joinReady_.clear();
  if (!std::is_sorted(batch_.begin(), batch_.end())) std::sort(batch_.begin(), batch_.end());

  // Conditions are checked in turn with the others (a routine resumed earlier in the pass may satisfy
  // one); those registered during the pass wait for the next one.
  const size_t n = conditions_.size();
  size_t bi = 0, ci = 0, w = 0;
  while (bi < batch_.size() || ci < n) {
    if (ci < n && (bi == batch_.size() || conditions_[ci].tag < batch_[bi])) {
      uint64_t tag = conditions_[ci].tag;
      bool until = conditions_[ci].until;
      if (!IsCurrent(tag)) {
        ++ci;
        continue;
      }
      // Moved out while it runs: the predicate or the resumed routine may add conditions.
      std::function<bool()> pred = std::move(conditions_[ci].pred);
      bool value = EvaluateCondition(pred, tag);
      ++ci;
      if (!IsCurrent(tag)) continue;
      if (value == until) {
        Resume(SlotOf(tag));
      } else {
        conditions_[w].tag = tag;
        conditions_[w].until = until;
        conditions_[w].pred = std::move(pred);
        ++w;
      }
    } else {
      ResumeIfCurrent(batch_[bi++]);
    }
  }
  for (size_t i = n; i < conditions_.size(); ++i) {
    if (i != w) conditions_[w] = std::move(conditions_[i]);
    ++w;
  }
  conditions_.erase(conditions_.begin() + static_cast<std::ptrdiff_t>(w), conditions_.end());
  batch_.clear();

  // Routines whose awaited routine ended during this pass go on in this frame too.
  while (!joinReady_.empty()) {
    joinBatch_.swap(joinReady_);
    std::sort(joinBatch_.begin(), joinBatch_.end());
    for (uint64_t tag : joinBatch_) ResumeIfCurrent(tag);
    joinBatch_.clear();
  }
}
