#pragma once
// Routines: behaviour that takes time, written as C++20 coroutines returning `Routine` and started on a host
// behaviour with StartCoroutine. The RoutineScheduler of the host's scene owns every routine's frame and
// resumes it when its wait is over. See docs/routines.md.
//
//   Routine Blinker::Blink(int times, float period) {
//     for (int i = 0; i < times; ++i) {
//       Flip();
//       co_await WaitForSeconds(period);
//     }
//   }
//   _blink = StartCoroutine(Blink(3, 0.25f));
//
// Four rules for every routine. They avoid real lifetime traps and compiler faults; follow them always:
//  1. Parameters by value: copy std::string and Vec3, pass Ref<T> for scene objects. Never `const&`, `&&`,
//     string_view or span (the caller's object is gone by the first resume), and never a capturing lambda as
//     a coroutine (its captures die with the lambda object). After every co_await re-check other objects:
//     a Ref may read null now. The host itself is safe to use while the routine runs, because the routine
//     ends when its host is destroyed or deactivated; code right after a call that destroys or deactivates
//     the host (or stops the routine) still runs up to the next co_await, and must not touch the host.
//  2. co_await only as a statement of its own (`co_await X;`), never inside `?:`, a braced initializer or
//     a larger expression.
//  3. Never build a temporary with a non-trivial destructor inside a co_await operand; name it first. The
//     waits below are trivially destructible when their predicate is (a lambda capturing `this` or
//     pointers). `co_await Child(args)` is fine when every argument is trivially destructible (numbers,
//     Vec3, Ref<T>, pointers): the Routine temporary hands its frame over before the wait starts. With a
//     std::string or another such argument, build the child first: `Routine c = Child(name); co_await c;`.
//  4. Time waits compare with a tolerance of 1e-6 s, so ten frames of 0.1 s complete a 1 s wait on the 10th
//     frame. Compare times of your own the same way.
// Define routines as member functions or in a .cpp: clang 14's debug build (-fsanitize=function) fails with
// "Cannot represent a difference across sections" on a free coroutine that is inline or a template.
//
// Waits (all resume in the Routines phase after Update unless noted; a routine stopped meanwhile never
// resumes):
//   WaitForSeconds(s)          scaled game time (time scale 0 freezes it)
//   WaitForSecondsRealtime(s)  unscaled time
//   NextFrame()                the next frame (a wait begun during Update does not resume in the same frame)
//   WaitForEndOfFrame()        the end of the current frame, after LateUpdate and rendering
//   WaitForFixedUpdate()       the next fixed step, after the behaviours' FixedUpdate
//   WaitUntil(pred), WaitWhile(pred)   checked at once (no wait when already satisfied), then every frame
//   co_await handle            another routine; resumes once it has ended or was stopped (at once when the
//                              handle is null or already over)
//   co_await Child(args)       runs Child on the same host right away; resumes when it returns; stopping the
//                              routine stops the child too
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

class RoutinePromise;
class RoutineScheduler;

// What StartCoroutine returns: a copyable, generation-checked name of a started routine. A default handle is
// null; a handle whose routine has ended (finished, stopped, host gone) reads as not running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool isRunning() const;
  bool isNull() const { return scheduler_ == 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  friend class RoutineScheduler;
  RoutineHandle(uint32_t scheduler, uint32_t slot, uint32_t generation)
      : scheduler_(scheduler), slot_(slot), generation_(generation) {}
  uint32_t scheduler_ = 0;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// The coroutine return type. Until it is started it owns its (suspended, not yet run) frame and destroys it
// when dropped; StartCoroutine or `co_await` hands the frame over to the scheduler.
class Routine {
 public:
  using promise_type = RoutinePromise;
  Routine() = default;
  Routine(Routine&& o) noexcept : frame_(std::exchange(o.frame_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();
  // False for a default or moved-from Routine.
  bool valid() const { return static_cast<bool>(frame_); }

 private:
  friend class RoutinePromise;
  friend class RoutineScheduler;
  explicit Routine(std::coroutine_handle<RoutinePromise> frame) : frame_(frame) {}
  std::coroutine_handle<RoutinePromise> release() { return std::exchange(frame_, nullptr); }
  std::coroutine_handle<RoutinePromise> frame_;
};

// --- waits -----------------------------------------------------------------------------------------------
// Each wait suspends through await_suspend, which also handles "no wait needed" (a satisfied condition, an
// ended routine) and "this routine was stopped while running" (it then suspends for good).

namespace routine_detail {
using Frame = std::coroutine_handle<RoutinePromise>;
struct AwaitableTag {};
// True when the routine was stopped while running: it must suspend for good, whatever it awaits.
bool Stopped(Frame h);
// Registers a condition wait (the condition is known to be unmet now).
void WaitCondition(Frame h, std::function<bool()> pred, bool until);
}  // namespace routine_detail

class WaitForSeconds : public routine_detail::AwaitableTag {
 public:
  explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(routine_detail::Frame h) const;
  void await_resume() const noexcept {}

 private:
  float seconds_;
};

class WaitForSecondsRealtime : public routine_detail::AwaitableTag {
 public:
  explicit WaitForSecondsRealtime(float seconds) : seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(routine_detail::Frame h) const;
  void await_resume() const noexcept {}

 private:
  float seconds_;
};

class NextFrame : public routine_detail::AwaitableTag {
 public:
  bool await_ready() const noexcept { return false; }
  bool await_suspend(routine_detail::Frame h) const;
  void await_resume() const noexcept {}
};

class WaitForEndOfFrame : public routine_detail::AwaitableTag {
 public:
  bool await_ready() const noexcept { return false; }
  bool await_suspend(routine_detail::Frame h) const;
  void await_resume() const noexcept {}
};

class WaitForFixedUpdate : public routine_detail::AwaitableTag {
 public:
  bool await_ready() const noexcept { return false; }
  bool await_suspend(routine_detail::Frame h) const;
  void await_resume() const noexcept {}
};

// The predicate is any callable returning bool (stored as std::function<bool()> while waiting). Keeping the
// callable's own type here leaves `co_await WaitUntil([this] { ... })` free of non-trivial temporaries.
template <class F>
class WaitUntil : public routine_detail::AwaitableTag {
 public:
  explicit WaitUntil(F pred) : pred_(std::move(pred)) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(routine_detail::Frame h) {
    if (routine_detail::Stopped(h)) return true;
    if (pred_()) return false;
    routine_detail::WaitCondition(h, pred_, true);
    return true;
  }
  void await_resume() const noexcept {}

 private:
  F pred_;
};

template <class F>
class WaitWhile : public routine_detail::AwaitableTag {
 public:
  explicit WaitWhile(F pred) : pred_(std::move(pred)) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(routine_detail::Frame h) {
    if (routine_detail::Stopped(h)) return true;
    if (!pred_()) return false;
    routine_detail::WaitCondition(h, pred_, false);
    return true;
  }
  void await_resume() const noexcept {}

 private:
  F pred_;
};

// --- the promise -------------------------------------------------------------------------------------------

namespace routine_detail {
template <class A>
concept Awaitable = std::is_base_of_v<AwaitableTag, std::remove_cvref_t<A>>;

// `co_await handle`: waits for another started routine.
class HandleAwaiter {
 public:
  explicit HandleAwaiter(RoutineHandle target) : target_(target) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Frame h) const;
  void await_resume() const noexcept {}

 private:
  RoutineHandle target_;
};

// `co_await Child(args)`: owns the child's frame for as long as the parent waits on it.
class ChildAwaiter {
 public:
  explicit ChildAwaiter(Frame child) : child_(child) {}
  ChildAwaiter(const ChildAwaiter&) = delete;
  ChildAwaiter& operator=(const ChildAwaiter&) = delete;
  ~ChildAwaiter();
  bool await_ready() const noexcept { return !child_; }
  std::coroutine_handle<> await_suspend(Frame parent);
  void await_resume() const noexcept {}

 private:
  Frame child_;
};

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(Frame h) const noexcept;
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

class RoutinePromise {
 public:
  Routine get_return_object() noexcept { return Routine(routine_detail::Frame::from_promise(*this)); }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  routine_detail::FinalAwaiter final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  // A routine that throws is logged and ended; nothing reaches the game's frame.
  void unhandled_exception() noexcept;

  // Only the engine's waits may be awaited: anything else would suspend with nobody to resume it.
  template <routine_detail::Awaitable A>
  A&& await_transform(A&& a) const noexcept {
    return std::forward<A>(a);
  }
  routine_detail::HandleAwaiter await_transform(const RoutineHandle& h) const noexcept {
    return routine_detail::HandleAwaiter(h);
  }
  routine_detail::ChildAwaiter await_transform(Routine&& child) const noexcept {
    return routine_detail::ChildAwaiter(child.release());
  }
  routine_detail::ChildAwaiter await_transform(Routine& child) const noexcept {
    return routine_detail::ChildAwaiter(child.release());
  }

  // The scheduler running this frame (null before the routine is started).
  RoutineScheduler* scheduler() const { return scheduler_; }

 private:
  friend class RoutineScheduler;
  RoutineScheduler* scheduler_ = nullptr;  // set when the routine is started (or attached as a child)
  uint32_t slot_ = 0;                      // the scheduler's record of the started routine
  routine_detail::Frame parent_;           // the routine that awaits this one as a child
};
