#pragma once
// Turns Box2D's fixture contacts into the engine's trigger and collision callbacks.
//
// A pair of colliders is "in contact" while at least one of their fixtures touch (a capsule lying down is
// three fixtures). The enter is queued when the first fixture contact begins, the exit when the last ends,
// so nothing is delivered twice and an enter always precedes its exit. Events are queued while Box2D
// steps and delivered afterwards (Deliver), to enabled behaviours of active objects on both sides: the
// collider's object and, when the collider sits on a child, the rigid body's object. Of the two sides, the one
// whose collider was made first hears each event first, so a callback that changes the other side (switches it
// off, destroys it) does so at the same point in every run.
//
// The engine sometimes rebuilds fixtures (a shape resized, a body switched to kinematic). Contacts lost
// during a rebuild do not end the pair at once: it is kept for one step and ends only if the new fixtures
// do not touch again.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"

class Behaviour;
class Collider;
class Rigidbody;

struct ContactInfo {
  Ref<Rigidbody> bodyA, bodyB;  // the bodies the colliders sit on (null: static)
  Vec3 point{};
  Vec3 velocityA{}, velocityB{};
};

class ContactTracker {
 public:
  void Begin(Collider* a, Collider* b, bool trigger, const ContactInfo& info);
  void End(Collider* a, Collider* b, bool trigger, const ContactInfo& info);

  // While set, a pair losing its last contact is kept pending instead of ending.
  void SetRebuilding(bool on) { rebuilding_ = on; }
  bool rebuilding() const { return rebuilding_; }
  // After a step: pending pairs that did not touch again end now.
  void ResolvePending();
  // The collider's fixtures are gone for good: every pair it still has ends.
  void ColliderRemoved(Collider* c);
  // Delivers the queued events in order.
  void Deliver();
  // Delivers now every queued event that involves the collider (it is about to be freed).
  void DeliverFor(Collider* c);
  // Drops anything that still names the collider.
  void Forget(Collider* c);

  size_t pairCount() const { return pairs_.size(); }
  size_t queuedCount() const { return events_.size(); }

 private:
  struct Key {
    Collider* a;
    Collider* b;
    bool trigger;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      auto h = reinterpret_cast<uintptr_t>(k.a) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(k.b);
      return static_cast<size_t>(h ^ (k.trigger ? 0x5bd1e995u : 0u));
    }
  };
  struct Pair {
    int contacts = 0;
    bool pending = false;  // lost its contacts during a rebuild
    ContactInfo info;      // as seen at the enter
  };
  struct Event {
    bool enter;
    bool trigger;
    bool done = false;
    Ref<Collider> a, b;
    ContactInfo info;
  };
  static Key MakeKey(Collider* a, Collider* b, bool trigger, ContactInfo& info);
  void Queue(bool enter, const Key& k, const ContactInfo& info);
  void Dispatch(const Event& e);

  std::unordered_map<Key, Pair, KeyHash> pairs_;
  std::vector<Key> pendingKeys_;
  std::vector<Event> events_;
  // Enters being delivered right now (nested when a callback frees a collider), with who heard them.
  std::vector<std::pair<Key, const std::vector<Behaviour*>*>> enteringNow_;
  bool rebuilding_ = false;
  int delivering_ = 0;
};
