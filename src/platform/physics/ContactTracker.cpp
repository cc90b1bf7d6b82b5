#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

#include "platform/physics/Collision.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

ContactTracker::Key ContactTracker::MakeKey(Collider* a, Collider* b, bool trigger, ContactInfo& info) {
  // The older collider first: its side hears the pair's events first, the same in every run (an address order
  // changed with whatever the process had allocated before).
  if (b->creationSerial() < a->creationSerial()) {
    std::swap(a, b);
    std::swap(info.bodyA, info.bodyB);
    std::swap(info.velocityA, info.velocityB);
  }
  return {a, b, trigger};
}

void ContactTracker::Begin(Collider* a, Collider* b, bool trigger, const ContactInfo& in) {
  ContactInfo info = in;
  Key k = MakeKey(a, b, trigger, info);
  Pair& p = pairs_[k];
  if (p.contacts++ > 0) return;
  if (p.pending) {
    p.pending = false;  // a rebuilt fixture touches again: the pair never ended
    return;
  }
  p.info = info;
  Queue(true, k, info);
}

void ContactTracker::End(Collider* a, Collider* b, bool trigger, const ContactInfo& in) {
  ContactInfo info = in;
  Key k = MakeKey(a, b, trigger, info);
  auto it = pairs_.find(k);
  if (it == pairs_.end() || it->second.contacts <= 0) return;
  if (--it->second.contacts > 0) return;
  if (rebuilding_) {
    if (!it->second.pending) {
      it->second.pending = true;
      pendingKeys_.push_back(k);
    }
    return;
  }
  info.point = it->second.info.point;
  pairs_.erase(it);
  Queue(false, k, info);
}

void ContactTracker::ResolvePending() {
  auto keys = std::move(pendingKeys_);
  pendingKeys_.clear();
  for (const Key& k : keys) {
    auto it = pairs_.find(k);
    if (it == pairs_.end() || !it->second.pending || it->second.contacts > 0) continue;
    ContactInfo info = it->second.info;
    pairs_.erase(it);
    Queue(false, k, info);
  }
}

void ContactTracker::ColliderRemoved(Collider* c) {
  std::vector<std::pair<Key, ContactInfo>> ended;
  for (auto& [k, p] : pairs_)
    if (k.a == c || k.b == c) ended.push_back({k, p.info});
  for (auto& [k, info] : ended) {
    pairs_.erase(k);
    Queue(false, k, info);
  }
}

void ContactTracker::Queue(bool enter, const Key& k, const ContactInfo& info) {
  Event e;
  e.enter = enter;
  e.trigger = k.trigger;
  e.a = k.a;
  e.b = k.b;
  e.info = info;
  events_.push_back(std::move(e));
}

void ContactTracker::Deliver() {
  ++delivering_;
  // Callbacks may queue more (a collider switched off); those go out in the same pass.
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i].done) continue;
    events_[i].done = true;
    Event e = events_[i];
    Dispatch(e);
  }
  if (--delivering_ == 0) events_.clear();
}

void ContactTracker::DeliverFor(Collider* c) {
  ++delivering_;
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i].done || (events_[i].a.get() != c && events_[i].b.get() != c)) continue;
    events_[i].done = true;
    Event e = events_[i];
    Dispatch(e);
  }
  if (--delivering_ == 0)
    events_.erase(std::remove_if(events_.begin(), events_.end(), [](const Event& e) { return e.done; }),
                  events_.end());
}

void ContactTracker::Forget(Collider* c) {
  for (auto& e : events_)
    if (e.a.get() == c || e.b.get() == c) e.done = true;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.a == c || it->first.b == c)
      it = pairs_.erase(it);
    else
      ++it;
  }
}

namespace {
void CollectBehaviours(GameObject* g, std::vector<Ref<Behaviour>>& out) {
  using scene_detail::ComponentCast;
  for (auto& c : g->components())
    if (auto* b = ComponentCast<Behaviour>(c.get()); b && !ComponentCast<Collider>(b) && !ComponentCast<Rigidbody>(b))
      out.push_back(b);
}

// Who has heard an enter that is still being delivered. A callback that frees one of the two colliders at
// once (DestroyImmediate) has its exits delivered on the spot, in the middle of that enter: they go only to
// those who heard the enter, and the rest of the enter goes to nobody, so no one hears an exit without its
// enter or an enter after its exit.
struct Delivery {
  const std::vector<Behaviour*>* only = nullptr;  // an exit: these alone hear it
  std::vector<Behaviour*>* served = nullptr;      // an enter: those who heard it (compared, never followed)
};

// One side of an event: `self` receives news of `other`.
void SendTo(bool enter, bool trigger, const Ref<Collider>& selfRef, Rigidbody* selfBody, const Ref<Collider>& otherRef,
            const Ref<Rigidbody>& otherBodyRef, const Vec3& selfVelocity, const Vec3& otherVelocity,
            const Vec3& point, const Delivery& delivery) {
  std::vector<Ref<Behaviour>> targets;
  GameObject* obj = selfRef->gameObject();
  CollectBehaviours(obj, targets);
  if (selfBody && selfBody->gameObject() != obj) CollectBehaviours(selfBody->gameObject(), targets);
  for (auto& r : targets) {
    Behaviour* b = r.get();
    Collider* self = selfRef.get();
    Collider* other = otherRef.get();
    // An earlier callback destroyed it (the body's object may outlive the collider on its child).
    if (!b || !self || !other) continue;
    if (!b->isActiveAndEnabled()) continue;
    if (delivery.only && std::find(delivery.only->begin(), delivery.only->end(), b) == delivery.only->end()) continue;
    if (delivery.served) delivery.served->push_back(b);
    if (trigger) {
      if (enter)
        b->OnTriggerEnter(*other);
      else
        b->OnTriggerExit(*other);
      continue;
    }
    Collision c;
    c.collider = other;
    c.rigidbody = otherBodyRef.get();
    c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : other->gameObject();
    c.transform = c.gameObject->transform();
    float h = (self->transform()->position().y + other->transform()->position().y) * 0.5f;
    c.point = {point.x, h, point.z};
    c.relativeVelocity = otherVelocity - selfVelocity;
    if (enter)
      b->OnCollisionEnter(c);
    else
      b->OnCollisionExit(c);
  }
}
}  // namespace

void ContactTracker::Dispatch(const Event& e) {
  if (!e.a || !e.b) return;
  Key key{e.a.get(), e.b.get(), e.trigger};
  Delivery delivery;
  std::vector<Behaviour*> served;
  if (e.enter) {
    delivery.served = &served;
    enteringNow_.push_back({key, &served});
  } else {
    for (auto& [k, heard] : enteringNow_)
      if (k == key) delivery.only = heard;
  }
  SendTo(e.enter, e.trigger, e.a, e.info.bodyA.get(), e.b, e.info.bodyB, e.info.velocityA, e.info.velocityB,
         e.info.point, delivery);
  if (e.a && e.b)
    SendTo(e.enter, e.trigger, e.b, e.info.bodyB.get(), e.a, e.info.bodyA, e.info.velocityB, e.info.velocityA,
           e.info.point, delivery);
  if (e.enter) enteringNow_.pop_back();
}
