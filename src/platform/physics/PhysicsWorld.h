#pragma once
// The scene's physics: one Box2D world on the ground plane (GroundPlane.h), kept in step with the
// transforms.
//
// Each fixed step (FramePhase::PhysicsStep):
//  1. Shapes are (re)built for colliders switched on, resized, rescaled or re-parented; bodies and static
//     colliders whose transform code moved are moved to it (see Rigidbody.h for how dynamic bodies move).
//  2. Triggers that move with a rigid body are met by the engine's own test against everything else (they sit
//     on a holder body of their own, outside Box2D's broad phase), then Box2D steps. Overlaps between a
//     kinematic body's solid shapes and static triggers, which Box2D does not report, are found by an
//     overlap test of the kinematic bodies' shapes.
//  3. Dynamic bodies (and kinematic ones moved by MovePosition) write x, z and yaw back to their
//     transforms; height, pitch and roll are left alone.
// The contacts are queued during the step and delivered in FramePhase::PhysicsCallbacks (ContactTracker).
// Sleeping is off for every body: a trigger moved onto a sleeping body would otherwise report nothing.
//
// Queries (rays, OverlapSphere) bring the world up to date first, at the cost of what moved: the world watches
// the transforms of its colliders (PoseWatcher) and keeps a list of the colliders moved, switched on or
// re-parented since the last sync; a query syncs only those. Every collider (a shape's size or trigger flag
// changed from code, which no transform reports) is looked at in each step and, in a frame without one, at the
// first query of the frame.
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/ContactTracker.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;
struct b2Vec2;
struct b2AABB;
class Collider;
class Rigidbody;

class PhysicsWorld : public SceneSystem, public PoseWatcher {
 public:
  ServiceOrder order() const override { return ServiceOrder::Physics; }
  PhysicsWorld();
  ~PhysicsWorld() override;

  void OnPhase(FramePhase phase) override;
  void OnComponentDestroyed(Component* c) override;
  bool PoseChanged(Transform& t, const Transform& moved) override;

  // Every collider and body brought up to date with its transform and shape.
  void SyncTransforms();
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float length);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius);

  // For tests and tools.
  b2World& box2d() { return *world_; }
  const ContactTracker& contacts() const { return tracker_; }
  size_t colliderCount() const { return colliders_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  class Listener;
  friend class Listener;

  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderFreed(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);

  // What a query needs: the colliders on the moved list, and every one once per frame.
  void SyncForQuery();
  void SyncBodies();
  // Puts the collider on the moved list (once).
  void MarkMoved(Collider* c);
  void Step(float dt);
  void SyncBody(Rigidbody* rb, float dt);
  void SyncCollider(Collider* c);
  void BuildCollider(Collider* c);
  // A collider's own static body moves to its object's pose.
  void FollowStaticBody(Collider* c, const b2Vec2& ownerPos, float ownerAngle);
  void DestroyFixtures(Collider* c);
  void Detach(Collider* c);
  // Drops the collider's own static body and its place on a rigid body (after its fixtures are gone; those
  // mark the body's mass for recomputing).
  void Unlink(Collider* c);
  void CreateBody(Rigidbody* rb);
  void ApplyMass(Rigidbody* rb);
  void KinematicOverlaps();
  void BodyTriggerOverlaps();
  // The disabled body that holds the triggers moving with `rb` (made when first needed).
  b2Body* TriggerHolder(Rigidbody* rb);
  // The body a fixture moves with: its own, or for a trigger on a holder the rigid body's.
  b2Body* Mover(b2Fixture* f) const;
  template <class F>
  void ForEachHeld(const b2AABB& near, F f);
  void EndManual(b2Fixture* f);
  bool WriteBack(Rigidbody* rb);
  Rigidbody* ResolveBody(const Collider* c) const;

  void OnContact(b2Contact* contact, bool begin);
  void OnManual(b2Fixture* a, b2Fixture* b, bool begin);

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  ContactTracker tracker_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  // Colliders whose transform moved, or that were switched on or re-parented, since the last sync; a slot is
  // null once its collider left the world.
  std::vector<Collider*> moved_;
  // The frame (Time::frameCount) of the last sync of every collider; what runs between two frames (a bot's
  // stick, a test) belongs to the one that ended.
  int fullSyncFrame_ = -1;
  // Static triggers met by kinematic bodies, found by our own test, (kinematic body's fixture, static trigger).
  std::vector<std::pair<b2Fixture*, b2Fixture*>> manual_;
  // Overlaps of triggers that move with a body, (trigger on a holder, other fixture), in the order found.
  std::vector<std::pair<b2Fixture*, b2Fixture*>> bodyTriggerPairs_;
  // The same pairs sorted, for the next step's comparison.
  std::vector<std::pair<b2Fixture*, b2Fixture*>> bodyTriggerSorted_;
  bool attachDirty_ = false;
};
