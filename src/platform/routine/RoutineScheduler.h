#pragma once
// The scene's routine scheduler: owns the frame of every started routine, keeps the waits, and resumes the
// routines in the frame's routine phases (FixedUpdate, Routines after Update, EndOfFrame).
//
// Ownership. A started routine lives in a record (a slot with a generation); hosts and game code hold
// RoutineHandles, never frames. A routine ends when it returns, when it is stopped, or when its host
// component is destroyed or its host's object leaves the active hierarchy (disabling the component alone
// does not end it). A routine that is ended while it is on the call stack (it stops itself, its host, or
// destroys or deactivates its host), or from inside its own wait condition, is only marked; whoever resumed
// it (or ran the condition) destroys its frame right after it suspends or returns.
//
// Order. All waits that are due in a phase resume in the order they began. A wait begun during a phase's
// own pass is not due in that pass, so a routine can never spin within one frame; the one exception is
// `co_await handle` on a routine that ends later in the same Routines pass (the waiter goes on in that
// frame, once the others have run).
//
// Time. The scheduler's game clock adds the frame's scaled delta (Time::deltaTime outside fixed steps) once
// per frame, its real clock the unscaled delta. Time waits wake when clock + 1e-6 s reaches the wake time.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/routine/TimerQueue.h"
#include "platform/scene/Scene.h"

class RoutineScheduler : public SceneSystem {
 public:
  ServiceOrder order() const override { return ServiceOrder::Routines; }
  static constexpr double kTimeTolerance = 1e-6;

  RoutineScheduler();
  ~RoutineScheduler() override;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine on the host until its first wait and returns its handle. When the host is not on an
  // active object of this scene the routine is dropped without running (logged) and the handle is null.
  RoutineHandle Start(Behaviour* host, Routine routine);
  // Ends the routine if it is still running. With a host given, only a routine of that host is ended.
  void Stop(const RoutineHandle& handle, const Component* host = nullptr);
  // Ends every routine the host runs.
  void StopAll(const Component* host);
  bool IsRunning(const RoutineHandle& handle) const;
  // Routines started and not yet ended.
  size_t runningCount() const { return running_; }
  // The clocks the time waits use (seconds).
  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }

  // The scheduler a handle belongs to, or null once that scheduler is gone.
  static RoutineScheduler* ForHandle(const RoutineHandle& handle);

  void OnPhase(FramePhase phase) override;
  void OnBehaviourDeactivated(Behaviour* b) override;
  void OnComponentDestroyed(Component* c) override;

  // Internal: called by the waits in Routine.h from inside a running routine's await_suspend -----------
  using Frame = std::coroutine_handle<RoutinePromise>;
  bool IsEnding(const Frame& h) const { return records_[h.promise().slot_].ended; }
  void WaitTime(const Frame& h, float seconds, bool realtime);
  void WaitNextFrame(const Frame& h);
  void WaitEndOfFrame(const Frame& h);
  void WaitFixedUpdate(const Frame& h);
  void WaitCondition(const Frame& h, std::function<bool()> pred, bool until);
  // False when there is nothing to wait for (null handle, routine over, or another scene's routine).
  bool WaitRoutine(const Frame& h, const RoutineHandle& target);
  // Links a child frame into the parent's routine; returns the frame to run next.
  std::coroutine_handle<> AttachChild(const Frame& parent, const Frame& child);
  // A frame reached its end; returns the frame to run next (the parent of a child, or nothing).
  std::coroutine_handle<> FrameFinished(const Frame& h);
  // The routine threw: it ends.
  void FrameFailed(const Frame& h);

 private:
  enum class WaitKind : uint8_t { None, Time, Realtime, NextFrame, EndOfFrame, FixedUpdate, Condition, Routine };
  static constexpr uint32_t kNone = UINT32_MAX;
  // A wait's tag: its sequence number (global order of waits) above the record's slot. Sequence numbers
  // are never reused, so a tag names one wait of one routine: stale tags are recognised and skipped.
  static constexpr unsigned kSlotBits = 24;
  static constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;

  struct Record {
    Frame root;  // the started routine's frame; destroying it destroys its children
    Frame top;   // the frame to resume (the innermost child)
    const Component* host = nullptr;
    uint32_t generation = 0;
    uint32_t prevInHost = kNone, nextInHost = kNone;
    uint64_t waitSeq = 0;  // the current wait's sequence number; 0 when not waiting
    uint32_t joinTarget = 0, joinTargetGeneration = 0;
    WaitKind kind = WaitKind::None;
    bool live = false;
    bool running = false;  // on the call stack
    bool ended = false;    // finished or stopped while running; retired by the resumer
    std::vector<uint64_t> joiners;  // tags of routines waiting on this one
  };
  struct FrameWait {
    uint64_t tag;
    uint64_t frame;  // the scheduler frame the wait began in
  };
  struct ConditionWait {
    uint64_t tag;
    bool until;
    std::function<bool()> pred;
  };

  static uint32_t SlotOf(uint64_t tag) { return static_cast<uint32_t>(tag & kSlotMask); }
  bool IsCurrent(uint64_t tag) const { return records_[SlotOf(tag)].waitSeq == (tag >> kSlotBits); }
  // Starts a wait of the given kind for the record; returns its tag.
  uint64_t BeginWait(uint32_t slot, WaitKind kind);
  void SyncClock();
  void Resume(uint32_t slot);
  void ResumeIfCurrent(uint64_t tag) {
    if (IsCurrent(tag)) Resume(SlotOf(tag));
  }
  void End(uint32_t slot);
  void Retire(uint32_t slot);
  void LinkHost(uint32_t slot, const Component* host);
  void UnlinkHost(uint32_t slot);
  void PopDue(TimerQueue& q, double now);
  bool EvaluateCondition(std::function<bool()>& pred, uint64_t tag);
  void RunRoutinesPhase();
  void RunListPhase(std::vector<uint64_t>& waiting, std::vector<uint64_t>& batch);

  uint32_t id_ = 0;
  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  std::unordered_map<const Component*, uint32_t> hostHead_;
  size_t running_ = 0;
  uint64_t nextSeq_ = 1;
  bool shuttingDown_ = false;

  int clockFrame_ = 0;    // Time::frameCount() last seen
  uint64_t frameNo_ = 0;  // frames seen by this scheduler
  double gameTime_ = 0, realTime_ = 0;

  TimerQueue scaled_, realtime_;
  std::vector<FrameWait> nextFrame_;
  std::vector<ConditionWait> conditions_;
  std::vector<uint64_t> endOfFrame_, fixedUpdate_;
  std::vector<uint64_t> joinReady_;  // waiters whose routine has ended
  std::vector<uint64_t> batch_, joinBatch_;  // reused between passes: no allocation per resume
};
