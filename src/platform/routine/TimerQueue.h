#pragma once
// The routines waiting on one clock, bucketed by wake time so that a frame touches only the waits that are
// due, with no per-wait ordering work.
//
// A wheel of buckets, each covering kQuantum seconds of wake time, holds the waits of the next
// kBuckets * kQuantum seconds (16 s); a wait is appended to its bucket, so each bucket keeps the order in which
// its waits began. A frame takes every bucket that has fully passed and the due part of the current one.
// Waits beyond the horizon (rare) go to a heap ordered by wake time.
#include <cstddef>
#include <cstdint>
#include <vector>

class TimerQueue {
 public:
  static constexpr double kQuantum = 1.0 / 64;
  static constexpr size_t kBuckets = 1024;

  TimerQueue() : buckets_(kBuckets) {}

  // `tag` is opaque here; wake is on this queue's clock, never before the last PopDue's limit minus a bucket.
  void Push(double wake, uint64_t tag) {
    int64_t b = BucketOf(wake);
    if (b < cursor_) b = cursor_;  // due already: the current bucket is checked entry by entry
    if (b - cursor_ < static_cast<int64_t>(kBuckets)) {
      auto& bucket = buckets_[static_cast<size_t>(b) % kBuckets];
      if (bucket.capacity() == 0 && !spare_.empty()) {
        bucket.swap(spare_.back());
        spare_.pop_back();
      }
      bucket.push_back({wake, tag});
    } else {
      far_.Push({wake, tag});
    }
  }

  // Appends the tags of every wait due by `limit` (wake <= limit): bucket by bucket, each in the order its
  // waits began, then the far ones in wake order.
  void PopDue(double limit, std::vector<uint64_t>& out) {
    const int64_t last = BucketOf(limit);
    if (last >= cursor_) {
      // Buckets wholly before `last` are due entirely.
      int64_t full = last - cursor_;
      if (full > static_cast<int64_t>(kBuckets)) full = kBuckets;
      for (int64_t i = 0; i < full; ++i) {
        auto& bucket = buckets_[static_cast<size_t>(cursor_ + i) % kBuckets];
        if (bucket.empty()) continue;
        for (const Entry& e : bucket) out.push_back(e.tag);
        Recycle(bucket);
      }
      cursor_ = last;
      auto& current = buckets_[static_cast<size_t>(last) % kBuckets];
      size_t w = 0;
      for (const Entry& e : current) {
        if (e.wake <= limit)
          out.push_back(e.tag);
        else
          current[w++] = e;
      }
      current.resize(w);
      if (w == 0 && current.capacity() > 0) Recycle(current);
    }
    while (!far_.empty() && far_.top().wake <= limit) {
      out.push_back(far_.top().tag);
      far_.Pop();
    }
  }

  // Drops far waits for which dead(tag) holds once they may pile up (routines stopped during long waits).
  template <class Dead>
  void CompactFar(Dead dead) {
    if (far_.size() < 2 * farAfterCompact_ + 256) return;
    far_.RemoveIf([&](const Entry& e) { return dead(e.tag); });
    farAfterCompact_ = far_.size();
  }

 private:
  struct Entry {
    double wake;
    uint64_t tag;
  };

  // A 4-ary min-heap by (wake, tag): shallow, and a node's children share a cache line or two.
  class Heap {
   public:
    bool empty() const { return heap_.empty(); }
    size_t size() const { return heap_.size(); }
    const Entry& top() const { return heap_.front(); }
    void Push(Entry e) {
      size_t i = heap_.size();
      heap_.push_back(e);
      while (i > 0) {
        size_t parent = (i - 1) / kArity;
        if (!Less(e, heap_[parent])) break;
        heap_[i] = heap_[parent];
        i = parent;
      }
      heap_[i] = e;
    }
    void Pop() {
      Entry last = heap_.back();
      heap_.pop_back();
      if (!heap_.empty()) SiftDown(0, last);
    }
    template <class Pred>
    void RemoveIf(Pred dead) {
      size_t w = 0;
      for (size_t i = 0; i < heap_.size(); ++i)
        if (!dead(heap_[i])) heap_[w++] = heap_[i];
      heap_.resize(w);
      if (w > 1)
        for (size_t i = (w - 2) / kArity + 1; i-- > 0;) SiftDown(i, heap_[i]);
    }

   private:
    static constexpr size_t kArity = 4;
    static bool Less(const Entry& a, const Entry& b) { return a.wake < b.wake || (a.wake == b.wake && a.tag < b.tag); }
    void SiftDown(size_t i, Entry e) {
      const size_t n = heap_.size();
      for (;;) {
        size_t first = i * kArity + 1;
        if (first >= n) break;
        size_t best = first;
        size_t end = first + kArity < n ? first + kArity : n;
        for (size_t c = first + 1; c < end; ++c)
          if (Less(heap_[c], heap_[best])) best = c;
        if (!Less(heap_[best], e)) break;
        heap_[i] = heap_[best];
        i = best;
      }
      heap_[i] = e;
    }
    std::vector<Entry> heap_;
  };

  // Clock times are never negative, so truncation is the floor. Saturates far beyond any real clock, so an
  // endless wait (infinite or huge seconds) lands in the far heap instead of overflowing the conversion.
  static int64_t BucketOf(double t) {
    constexpr double kLastBucket = 1e18;  // well inside int64_t, with room for cursor_ + kBuckets
    double b = t * (1 / kQuantum);
    return b < kLastBucket ? static_cast<int64_t>(b) : static_cast<int64_t>(kLastBucket);
  }
  // An emptied bucket gives its storage to the next bucket that fills: memory follows the live waits,
  // not the number of buckets.
  void Recycle(std::vector<Entry>& bucket) {
    bucket.clear();
    spare_.emplace_back();
    spare_.back().swap(bucket);
  }

  std::vector<std::vector<Entry>> buckets_;
  std::vector<std::vector<Entry>> spare_;  // empty, with capacity
  int64_t cursor_ = 0;  // the bucket the clock was in at the last PopDue; earlier ones are empty
  Heap far_;
  size_t farAfterCompact_ = 0;
};
