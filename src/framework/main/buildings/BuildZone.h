#pragma once
// What the build zones share (pay zones, delivery zones, rewarded zones): the constructor they complete, the
// build protocol's steps after the zone stored its completion (docs/buildings.md), and the money payments.
//
// Money: pay zones (MoneyInteractor) and delivery zones (ConstructorProductInteractor) take it the same way.
// While the player stays, the interval between payments starts at the zone's tickDuration and shrinks by 5 %
// every frame down to 0.0001 s; each step pays moneyForOneTick for every whole interval elapsed, never more
// than is due, and the whole balance when the balance is short.
#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {
class StorableBehaviour;
}

namespace Velmor::Engines::Dravik::Main {
class Constructor;
}

namespace Velmor::Engines::Dravik::Main::BuildZone {

// The nearest Constructor above `zone`, looked up once into `cache` (`looked` marks it); a zone outside any
// constructor is reported once.
Constructor* FindConstructor(Behaviour& zone, Ref<Constructor>& cache, bool& looked);

// The build protocol after the zone stored its completion: builds the constructor, refreshes the zone's parent
// building, stops the zone's routines and destroys its object (at the end of the frame).
void Complete(Base::StorableBehaviour& zone, Constructor* constructor, bool animate);

// The player steers: the stick is pushed (squared length 1e-10 or more). The player's own stick, or the
// on-screen joystick when no player is registered.
bool Steering();

// The next interval after a frame the player stayed (5 % shorter, at least 0.0001 s).
float Accelerate(float tick);

struct Payment {
  int intervals = 0;   // whole intervals paid for (the caller takes tick × intervals off its timer)
  int taken = 0;       // what leaves the balance
  int left = 0;        // what is still due afterwards
  bool short_ = false; // the balance did not cover what the intervals asked for: all of it went in
};

// The payment for the whole intervals in `timer` (`tick` above 0) into a zone with `due` still due.
Payment Plan(int due, int moneyForOneTick, float timer, float tick, int balance);

// What the player sees and hears of a payment: the sound and a bill flying from the player into the zone.
void Show(GameObject& zone);

}  // namespace Velmor::Engines::Dravik::Main::BuildZone
