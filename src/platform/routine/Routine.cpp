/*
 * Connects coroutine frames to the scheduler that resumes them. A wait finds its scheduler through
 * the frame's promise, registers there and suspends, while the child and final awaiters return the
 * next frame to run. A Routine owns its frame only until release() hands it over.
 */
#include "platform/routine/Routine.h"

#include <exception>

#include "platform/log/Log.h"
#include "platform/routine/RoutineScheduler.h"

namespace {
// Start or AttachChild sets the pointer before the body first runs, so a frame that awaits has
// one.
RoutineScheduler& SchedulerOf(const routine_detail::Frame& h) {
  return *h.promise().scheduler();
}
}  // namespace

// --- Routine ---------------------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (frame_) frame_.destroy();
    frame_ = std::exchange(o.frame_, nullptr);
  }
  return *this;
}

// A routine that was never started has not run a line; dropping it just frees its frame.
Routine::~Routine() {
  if (frame_) frame_.destroy();
}

bool RoutineHandle::isRunning() const {
  RoutineScheduler* s = RoutineScheduler::ForHandle(*this);
  return s && s->IsRunning(*this);
}

void RoutinePromise::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("A routine failed and ends: {0}", e.what());
  } catch (...) {
    Log::Error("A routine failed and ends (unknown exception)");
  }
  // Marks the whole routine ended, so when a child throws, FrameFinished does not resume its
  // parent.
  if (scheduler_) scheduler_->FrameFailed(routine_detail::Frame::from_promise(*this));
}

// --- waits -----------------------------------------------------------------------------------------------

bool WaitForSeconds::await_suspend(routine_detail::Frame h) const {
  RoutineScheduler& s = SchedulerOf(h);
  // A stopped routine registers no wait but still suspends, which returns control to Resume to
  // retire it.
  if (!s.IsEnding(h)) s.WaitTime(h, seconds_, false);
  return true;
}

bool WaitForSecondsRealtime::await_suspend(routine_detail::Frame h) const {
  RoutineScheduler& s = SchedulerOf(h);
  if (!s.IsEnding(h)) s.WaitTime(h, seconds_, true);
  return true;
}

bool NextFrame::await_suspend(routine_detail::Frame h) const {
  RoutineScheduler& s = SchedulerOf(h);
  if (!s.IsEnding(h)) s.WaitNextFrame(h);
  return true;
}

bool WaitForEndOfFrame::await_suspend(routine_detail::Frame h) const {
  RoutineScheduler& s = SchedulerOf(h);
  if (!s.IsEnding(h)) s.WaitEndOfFrame(h);
  return true;
}

bool WaitForFixedUpdate::await_suspend(routine_detail::Frame h) const {
  RoutineScheduler& s = SchedulerOf(h);
  if (!s.IsEnding(h)) s.WaitFixedUpdate(h);
  return true;
}

namespace routine_detail {

bool Stopped(Frame h) { return SchedulerOf(h).IsEnding(h); }

void WaitCondition(Frame h, std::function<bool()> pred, bool until) {
  RoutineScheduler& s = SchedulerOf(h);
  // Checked again because the predicate, run just before this call, may have stopped the routine.
  if (!s.IsEnding(h)) s.WaitCondition(h, std::move(pred), until);
}

bool HandleAwaiter::await_suspend(Frame h) const {
  RoutineScheduler& s = SchedulerOf(h);
  if (s.IsEnding(h)) return true;
  // False, as for a null handle, lets the routine go on without suspending.
  return s.WaitRoutine(h, target_);
}

ChildAwaiter::~ChildAwaiter() {
  // Runs when the co_await completes or the parent's frame is destroyed, so destroying the root
  // frees nested children too.
  if (child_) child_.destroy();
}

std::coroutine_handle<> ChildAwaiter::await_suspend(Frame parent) {
  return SchedulerOf(parent).AttachChild(parent, child_);
}

std::coroutine_handle<> FinalAwaiter::await_suspend(Frame h) const noexcept {
  return SchedulerOf(h).FrameFinished(h);
}

}  // namespace routine_detail
