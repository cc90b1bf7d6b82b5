// The time-wait buckets: every wait comes out exactly once, at the first pass whose limit reaches it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <random>

#include "platform/routine/TimerQueue.h"

TEST(TimerQueue, EachWaitIsDueExactlyAtTheFirstLimitReachingItAcrossTheHorizonAndLongJumps) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> len(0.0, 40.0);  // far past the 16 s of buckets
  std::uniform_real_distribution<double> step(0.0, 0.05);
  TimerQueue q;
  struct Pending {
    double wake;
    int pushedInFrame;  // pushed after that frame's previous PopDue
  };
  std::map<uint64_t, Pending> pending;
  std::multiset<double> wakes;
  uint64_t nextTag = 1;
  double now = 0, previousLimit = -1;
  std::vector<uint64_t> out;
  for (int frame = 0; frame < 3000; ++frame) {
    int pushes = static_cast<int>(rng() % 30);
    for (int i = 0; i < pushes; ++i) {
      // Some are due at once, some a hair before the last limit (the scheduler's tolerance).
      double wake = (rng() % 5 == 0) ? now - 1e-7 * (rng() % 2) : now + len(rng);
      q.Push(wake, nextTag);
      pending[nextTag++] = {wake, frame};
      wakes.insert(wake);
    }
    now += (frame % 300 == 299) ? 25.0 : step(rng);  // now and then a jump longer than the horizon
    out.clear();
    q.PopDue(now, out);
    for (uint64_t tag : out) {
      auto it = pending.find(tag);
      ASSERT_NE(it, pending.end()) << "tag " << tag << " came out twice or was never pushed";
      EXPECT_LE(it->second.wake, now);
      if (it->second.pushedInFrame < frame)
        EXPECT_GT(it->second.wake, previousLimit) << "tag " << tag << " came out late";
      wakes.erase(wakes.find(it->second.wake));
      pending.erase(it);
    }
    ASSERT_TRUE(wakes.empty() || *wakes.begin() > now) << "a due wait was kept at frame " << frame;
    previousLimit = now;
  }
  EXPECT_GT(nextTag, 30000u);
}

TEST(TimerQueue, WaitsDueTogetherComeOutInPushOrderWithinABucket) {
  TimerQueue q;
  q.Push(0.51, 3);
  q.Push(0.51, 1);
  q.Push(0.505, 2);  // same 1/64 s bucket, earlier wake
  std::vector<uint64_t> out;
  q.PopDue(0.51, out);
  EXPECT_EQ(out, (std::vector<uint64_t>{3, 1, 2}));
  // Just before a bucket boundary the last limit passed: still due at the next pass.
  q.PopDue(0.5 + 1e-7, out);
  out.clear();
  q.Push(0.5 - 1e-7, 4);
  q.PopDue(0.5 + 2e-7, out);
  EXPECT_EQ(out, (std::vector<uint64_t>{4}));
}

TEST(TimerQueue, AFrameLongerThanTheHorizonTakesEveryBucket) {
  TimerQueue q;
  const double horizon = TimerQueue::kQuantum * TimerQueue::kBuckets;
  q.Push(0.0, 1);
  q.Push(horizon - TimerQueue::kQuantum / 2, 2);  // the wheel's last bucket
  q.Push(horizon + 1, 3);                         // beyond it
  std::vector<uint64_t> out;
  q.PopDue(horizon * 3, out);
  EXPECT_EQ(out, (std::vector<uint64_t>{1, 2, 3}));
}
