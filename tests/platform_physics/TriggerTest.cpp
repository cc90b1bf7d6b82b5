#include "PhysicsTestWorld.h"

#include <box2d/box2d.h>

#include <optional>

namespace {
using Strings = std::vector<std::string>;

class Triggers : public PhysicsTest {};

// The player walks the way its own code does: by moving its node every frame.
TEST_F(Triggers, PlayerWalkingThroughAZoneGetsOneEnterAndOneExitOnBothSides) {
  GameObject* player = MakePlayer({0, 0, 0});
  Recorder* playerLog = Record(player);
  BoxCollider* zone = MakeBox("Zone", {5, 0, 0}, {2, 2, 2}, true);
  Recorder* zoneLog = Record(zone);

  float enteredAt = -1;
  zoneLog->onEvent = [&](Recorder&, const std::string& what, Collider&) {
    if (what == "TriggerEnter") enteredAt = player->transform()->position().x;
  };
  // Walk in, stand in the zone for a long time, walk out.
  while (player->transform()->position().x < 5) {
    player->transform()->Translate({0.1f, 0, 0}, true);
    step();
  }
  step(300);
  EXPECT_EQ(*zoneLog->log, Strings{"TriggerEnter Player"});
  while (player->transform()->position().x < 10) {
    player->transform()->Translate({0.1f, 0, 0}, true);
    step();
  }
  step(20);
  EXPECT_EQ(*zoneLog->log, (Strings{"TriggerEnter Player", "TriggerExit Player"}));
  EXPECT_EQ(*playerLog->log, (Strings{"TriggerEnter Zone", "TriggerExit Zone"}));
  // The zone's edge is at 4, the capsule's radius 0.5: the enter comes within a step of touching.
  EXPECT_NEAR(enteredAt, 3.5f, 0.25f);
  EXPECT_NEAR(player->transform()->position().x, 10, 0.05f);  // a trigger does not stop anyone
}

// Box2D makes no contact between a kinematic body and a static one; the engine must still report the
// trigger overlap, whichever side is the trigger.
TEST_F(Triggers, KinematicBodyMovedByItsTransformReportsStaticTriggers) {
  struct Case {
    const char* name;
    bool moverIsTrigger;
    bool zoneIsTrigger;
    bool expectEvents;
  };
  const Case cases[] = {
      {"trigger into trigger", true, true, true},
      {"solid into trigger", false, true, true},
      {"trigger into solid", true, false, true},
      {"solid into solid", false, false, false},  // no collision between kinematic and static
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Clear();
    GameObject* mover = Make("Mover", {0, 0, 0});
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    mover->AddComponent<SphereCollider>()->isTrigger = c.moverIsTrigger;
    auto moverLog = Record(mover)->log;
    auto zoneLog = Record(MakeBox("Zone", {5, 0, 0}, {1, 1, 1}, c.zoneIsTrigger))->log;
    for (int i = 0; i < 100; ++i) {
      mover->transform()->setPosition({i * 0.1f, 0, 0});
      step();
    }
    Strings moverWant, zoneWant;
    if (c.expectEvents) {
      moverWant = {"TriggerEnter Zone", "TriggerExit Zone"};
      zoneWant = {"TriggerEnter Mover", "TriggerExit Mover"};
    }
    EXPECT_EQ(*moverLog, moverWant);
    EXPECT_EQ(*zoneLog, zoneWant);
    EXPECT_NEAR(mover->transform()->position().x, 9.9f, 1e-4f);  // nothing pushed it
  }
}

TEST_F(Triggers, ChildTriggerOfAMovingBodyReportsToItsObjectAndToTheBodysObject) {
  // A forklift whose forks (a child trigger) drive into a drop zone: sensor against sensor.
  GameObject* truck = Make("Forklift", {0, 0, 0});
  auto* rb = truck->AddComponent<Rigidbody>();
  Recorder* truckLog = Record(truck);
  BoxCollider* forks = MakeBox("Forks", {1.5f, 0, 0}, {1, 1, 1}, true, truck);
  Recorder* forksLog = Record(forks);
  Recorder* zoneLog = Record(MakeBox("DropZone", {6, 0, 0}, {1, 1, 1}, true));

  rb->velocity = {2, 0, 0};
  step(150);  // 6 units: the forks pass the zone
  EXPECT_EQ(*forksLog->log, (Strings{"TriggerEnter DropZone", "TriggerExit DropZone"}));
  EXPECT_EQ(*truckLog->log, (Strings{"TriggerEnter DropZone", "TriggerExit DropZone"}));
  EXPECT_EQ(*zoneLog->log, (Strings{"TriggerEnter Forks", "TriggerExit Forks"}));
  EXPECT_NEAR(truck->transform()->position().x, 6, 0.05f);
  EXPECT_EQ(forks->attachedRigidbody(), rb);
}

// A kinematic body of many parts (the player in a vehicle, holding a stack): each part meets the zones it
// overlaps, and only those, however many parts the body has.
TEST_F(Triggers, EachPartOfAKinematicBodyMeetsOnlyTheZonesItOverlaps) {
  GameObject* holder = Make("Holder", {0, 0, 0});
  auto* rb = holder->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  std::vector<Recorder*> stack;
  for (int i = 0; i < 200; ++i) stack.push_back(Record(MakeBox("Item", {0, 0, 0}, {0.6f, 0.6f, 0.6f}, true, holder)));
  Recorder* farLog = Record(MakeBox("FarPart", {10, 0, 0}, {0.6f, 0.6f, 0.6f}, true, holder));
  Recorder* zoneLog = Record(MakeBox("Zone", {10, 0, 0}, {1, 1, 1}, true));
  step(5);
  EXPECT_EQ(*farLog->log, Strings{"TriggerEnter Zone"});
  EXPECT_EQ(*zoneLog->log, Strings{"TriggerEnter FarPart"});
  for (Recorder* r : stack) EXPECT_TRUE(r->log->empty());  // parts of one body never meet each other
  holder->transform()->setPosition({-10, 0, 0});
  step(5);
  EXPECT_EQ(*zoneLog->log, (Strings{"TriggerEnter FarPart", "TriggerExit FarPart"}));
}

// A trigger part moved on its standing body (a carried barrel swaying in the hands) meets the zones where it now
// is, and leaves the ones it no longer touches, though the body itself never moves.
TEST_F(Triggers, ATriggerPartMovedOnItsBodyMeetsZonesWhereItNowIs) {
  GameObject* carrier = Make("Carrier", {0, 0, 0});
  carrier->AddComponent<Rigidbody>();
  BoxCollider* item = MakeBox("Item", {0, 0, 0}, {0.6f, 0.6f, 0.6f}, true, carrier);
  Recorder* itemLog = Record(item);
  Record(MakeBox("Shelf", {3, 0, 0}, {1, 1, 1}, true));
  step(3);
  for (int i = 1; i <= 30; ++i) {  // sways out to the shelf a little every step
    item->transform()->setLocalPosition({i * 0.1f, 0, 0});
    step();
  }
  EXPECT_EQ(*itemLog->log, Strings{"TriggerEnter Shelf"});
  item->transform()->setLocalPosition({0, 0, 0});
  step(3);
  EXPECT_EQ(*itemLog->log, (Strings{"TriggerEnter Shelf", "TriggerExit Shelf"}));
  EXPECT_NEAR(carrier->transform()->position().x, 0, 1e-4f);
}

// The player walking with a tall stack in its hands, past a shelf and through a worker carrying a barrel: each
// carried trigger meets what it overlaps (a zone, the other body's triggers; the player's solid capsule meets the
// worker's barrel), once, and
// none of them is handed to Box2D's broad phase, where a stack's boxes lying on top of each other were paired
// with each other at every step of a walk.
TEST_F(Triggers, TriggersCarriedByAWalkingBodyMeetWhatEachOverlaps) {
  GameObject* player = MakePlayer({0, 0, 0});
  GameObject* worker = MakePlayer({8, 0, 0});
  worker->name = "Worker";
  worker->GetComponent<CapsuleCollider>()->isTrigger = true;  // walked through, not pushed along
  Record(MakeBox("Shelf", {4, 0, 3}, {1, 1, 1}, true));
  b2World& box2d = scene.system<PhysicsWorld>().box2d();
  step();
  const int proxies = box2d.GetProxyCount();
  std::vector<Recorder*> stack;
  for (int i = 0; i < 100; ++i)
    stack.push_back(Record(MakeBox("Item" + std::to_string(i), {0, 0.5f + i * 0.9f, 0}, {0.6f, 0.9f, 0.6f}, true,
                                   player)));
  Recorder* reach = Record(MakeBox("Reach", {0, 0, 3}, {0.6f, 0.6f, 0.6f}, true, player));  // held out in front
  Recorder* workerItem = Record(MakeBox("WorkerItem", {8, 1, 0}, {0.6f, 0.9f, 0.6f}, true, worker));
  step();
  EXPECT_EQ(box2d.GetProxyCount(), proxies);

  while (player->transform()->position().x < 12) {  // through the shelf (the reach only), then the worker
    player->transform()->Translate({0.1f, 0, 0}, true);
    step();
  }
  step(5);
  EXPECT_EQ(*reach->log, (Strings{"TriggerEnter Shelf", "TriggerExit Shelf"}));
  for (Recorder* r : stack)
    ASSERT_EQ(*r->log, (Strings{"TriggerEnter Worker", "TriggerEnter WorkerItem", "TriggerExit WorkerItem",
                                "TriggerExit Worker"}));
  ASSERT_EQ(workerItem->log->size(), 2u * (stack.size() + 1));  // every item, and the player's own capsule
  EXPECT_EQ(workerItem->log->front(), "TriggerEnter Player");
  EXPECT_NEAR(player->transform()->position().x, 12, 0.05f);
}

TEST_F(Triggers, KinematicPassengerFollowsItsCarrierAndSeesZones) {
  // The player riding the forklift: kinematic, a child of the moving body.
  GameObject* truck = Make("Forklift", {0, 0, 0});
  auto* truckBody = truck->AddComponent<Rigidbody>();
  truck->AddComponent<BoxCollider>();
  GameObject* rider = Make("Rider", {0, 0, -2}, truck);  // clear of the forklift's own box
  rider->AddComponent<Rigidbody>()->isKinematic = true;
  rider->AddComponent<SphereCollider>()->isTrigger = true;
  Recorder* riderLog = Record(rider);
  Record(MakeBox("Zone", {5, 0, -2}, {1, 1, 1}, true));

  truckBody->velocity = {2, 0, 0};
  step(125);  // 5 units
  EXPECT_EQ(*riderLog->log, Strings{"TriggerEnter Zone"});
  step(50);
  EXPECT_EQ(*riderLog->log, (Strings{"TriggerEnter Zone", "TriggerExit Zone"}));
  EXPECT_NEAR(rider->transform()->position().x, truck->transform()->position().x, 1e-4f);
}

// Switching a side off sends the exits it owes, once, and both sides hear them while they can.
TEST_F(Triggers, SwitchingASideOffSendsItsExitsOnce) {
  enum Action { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };
  struct Case {
    const char* name;
    bool onPlayer;  // else on the zone
    Action action;
    Strings playerWant, zoneWant;
  };
  const Strings in = {"TriggerEnter Zone"}, inOut = {"TriggerEnter Zone", "TriggerExit Zone"};
  const Strings zIn = {"TriggerEnter Player"}, zInOut = {"TriggerEnter Player", "TriggerExit Player"};
  const Case cases[] = {
      {"player collider disabled", true, DisableCollider, inOut, zInOut},
      {"player deactivated", true, DeactivateObject, in, zInOut},  // its own behaviours are off
      {"player destroyed", true, DestroyObject, in, zInOut},
      {"player collider destroyed", true, DestroyCollider, inOut, zInOut},
      {"zone collider disabled", false, DisableCollider, inOut, zInOut},
      {"zone deactivated", false, DeactivateObject, inOut, zIn},
      {"zone destroyed", false, DestroyObject, inOut, zIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Clear();
    GameObject* player = MakePlayer({0, 0, 0});
    auto playerLog = Record(player)->log;
    BoxCollider* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto zoneLog = Record(zone)->log;
    step(3);
    ASSERT_EQ(*playerLog, in);
    GameObject* target = c.onPlayer ? player : zone->gameObject();
    Collider* collider = target->GetComponent<Collider>();
    switch (c.action) {
      case DisableCollider: collider->setEnabled(false); break;
      case DeactivateObject: target->SetActive(false); break;
      case DestroyObject: Destroy(target); break;
      case DestroyCollider: Destroy(collider); break;
    }
    step(100);
    EXPECT_EQ(*playerLog, c.playerWant);
    EXPECT_EQ(*zoneLog, c.zoneWant);
    if (c.action == DisableCollider) {  // and back on: a fresh enter
      collider->setEnabled(true);
      step(3);
      EXPECT_EQ(playerLog->back(), "TriggerEnter Zone");
      EXPECT_EQ(zoneLog->back(), "TriggerEnter Player");
      EXPECT_EQ(zoneLog->size(), 3u);
    }
  }
}

// The engine rebuilds fixtures for its own reasons; a pair that still overlaps afterwards must not see an
// exit and a new enter (a cleaner zone resized at start would empty the player's hands).
TEST_F(Triggers, RebuildingShapesOrBodiesDoesNotEndOverlapsThatGoOn) {
  struct Case {
    const char* name;
    std::function<void(GameObject* player, BoxCollider* zone)> change;
    Strings zoneWant;
  };
  const Strings stays = {"TriggerEnter Player"};
  const Strings leaves = {"TriggerEnter Player", "TriggerExit Player"};
  const Case cases[] = {
      {"zone grows", [](GameObject*, BoxCollider* z) { z->size = {6, 2, 6}; }, stays},
      {"zone rescaled", [](GameObject*, BoxCollider* z) { z->transform()->setLocalScale({2, 1, 2}); }, stays},
      {"zone centre moved a little", [](GameObject*, BoxCollider* z) { z->center = {0.3f, 0, 0}; }, stays},
      {"player capsule radius", [](GameObject* p, BoxCollider*) { p->GetComponent<CapsuleCollider>()->radius = 0.4f; },
       stays},
      {"player made kinematic", [](GameObject* p, BoxCollider*) { p->GetComponent<Rigidbody>()->isKinematic = true; },
       stays},
      {"player body removed", [](GameObject* p, BoxCollider*) { Destroy(p->GetComponent<Rigidbody>()); }, leaves},
      {"zone shrinks away from the player", [](GameObject*, BoxCollider* z) {
         z->size = {0.2f, 2, 0.2f};
         z->center = {3, 0, 0};
       }, leaves},
      {"zone moved away by its parent", [](GameObject*, BoxCollider* z) {
         z->gameObject()->parent()->transform()->setPosition({10, 0, 0});
       }, leaves},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Clear();
    GameObject* player = MakePlayer({0, 0, 0});
    GameObject* building = Make("Building", {0, 0, 0});
    BoxCollider* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true, building);
    auto zoneLog = Record(zone)->log;
    auto playerLog = Record(player)->log;
    step(3);
    c.change(player, zone);
    step(50);
    EXPECT_EQ(*zoneLog, c.zoneWant);
    Strings playerWant;
    for (auto& e : c.zoneWant) playerWant.push_back(e.substr(0, e.find(' ')) + " Zone");
    EXPECT_EQ(*playerLog, playerWant);
  }
}

TEST_F(Triggers, StaticZoneMovedByItsParentFindsTheStandingPlayer) {
  GameObject* player = MakePlayer({0, 0, 0});
  GameObject* building = Make("Building", {10, 0, 0});
  auto zoneLog = Record(MakeBox("Zone", {10, 0, 0}, {2, 2, 2}, true, building))->log;
  step(5);
  building->transform()->setPosition({0, 0, 0});
  step(2);
  EXPECT_EQ(*zoneLog, Strings{"TriggerEnter Player"});
  building->transform()->setPosition({-10, 0, 0});
  step(2);
  EXPECT_EQ(*zoneLog, (Strings{"TriggerEnter Player", "TriggerExit Player"}));
  EXPECT_NEAR(player->transform()->position().x, 0, 1e-4f);
}

// Callbacks may destroy, switch off or create objects; nothing is freed under Box2D or delivered twice.
TEST_F(Triggers, ReactingInsideACallbackIsSafe) {
  enum Reaction { DestroyOther, DestroyOtherNow, DisableOther, DeactivateOther, DestroySelf, SpawnZone };
  struct Case {
    const char* name;
    Reaction reaction;
    Strings zoneWant;
    std::optional<Strings> playerWant;  // none: depends on which side hears the enter first
  };
  const Case cases[] = {
      {"destroy the entering player", DestroyOther, {"TriggerEnter Player", "TriggerExit Player"},
       Strings{"TriggerEnter Zone"}},
      {"free the entering player at once", DestroyOtherNow, {"TriggerEnter Player", "TriggerExit Player"},
       std::nullopt},
      {"switch its collider off", DisableOther, {"TriggerEnter Player", "TriggerExit Player"},
       Strings{"TriggerEnter Zone", "TriggerExit Zone"}},
      {"deactivate it", DeactivateOther, {"TriggerEnter Player", "TriggerExit Player"},
       Strings{"TriggerEnter Zone"}},
      {"destroy the zone", DestroySelf, {"TriggerEnter Player"}, Strings{"TriggerEnter Zone", "TriggerExit Zone"}},
      {"create a zone under the player", SpawnZone, {"TriggerEnter Player"},
       Strings{"TriggerEnter Zone", "TriggerEnter Spawned"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Clear();
    Ref<GameObject> player = MakePlayer({-3, 0, 0});
    auto playerLog = Record(player.get())->log;
    BoxCollider* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Recorder* zoneRec = Record(zone);
    auto zoneLog = zoneRec->log;
    zoneRec->onEvent = [&, reaction = c.reaction](Recorder& self, const std::string& what, Collider& other) {
      if (what != "TriggerEnter") return;
      switch (reaction) {
        case DestroyOther: Destroy(other.gameObject()); break;
        case DestroyOtherNow: scene.DestroyImmediate(other.gameObject()); break;
        case DisableOther: other.setEnabled(false); break;
        case DeactivateOther: other.gameObject()->SetActive(false); break;
        case DestroySelf: Destroy(self.gameObject()); break;
        case SpawnZone: {
          GameObject* g = scene.CreateGameObject("Spawned");
          g->transform()->setPosition(other.transform()->position());
          auto* box = g->AddComponent<BoxCollider>();
          box->isTrigger = true;
          box->size = {4, 2, 4};
          break;
        }
      }
    };
    for (int i = 0; i < 60; ++i) {
      if (player && player->activeSelf() && player->transform()->position().x < 0)
        player->transform()->Translate({0.1f, 0, 0}, true);
      step();
    }
    EXPECT_EQ(*zoneLog, c.zoneWant);
    if (c.playerWant) EXPECT_EQ(*playerLog, *c.playerWant);
  }
}
}  // namespace
