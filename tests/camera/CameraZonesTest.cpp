// Camera zones entered out of nesting order, the camera a zone leaves behind, focus flights and the joystick,
// and signs kept parallel to the view.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera/Billboard.h"
#include "camera/CameraFocusManager.h"
#include "camera/CameraZone.h"
#include "core/UnlockRequests.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "player/PlayerOil.h"
#include "support/Expect.h"
#include "support/GameWorld.h"

namespace {
struct ZoneWorld : GameWorld {
  ZoneWorld() {
    GameObject* main = Create("Main Camera");
    main->tag = Camera::kMainCameraTag;
    main->AddComponent<Camera>();
    brain = main->AddComponent<CameraBrain>();
    player = PlayerBody("Player", {-8, 0, 0});
    GameObject* follow = Create("PlayerCamera");
    follow->transform()->setEulerAngles({50, 0, 0});
    auto* v = follow->AddComponent<VirtualCamera>();
    v->priority = 10;
    v->follow = player->transform();
    v->cameraDistance = 20;
  }
  // A trigger zone `width` wide (x) round x = `centre`, with 1 s of wait and a 1 s linear blend.
  CameraZone* Zone(const std::string& name, float centre, float width) {
    GameObject* g = Create(name);
    g->transform()->setPosition({centre, 0, 0});
    auto* box = g->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {width, 2, 6};
    box->center = {0, 1, 0};
    auto* z = g->AddComponent<CameraZone>();
    z->waitDuration = 1;
    z->blendDefinition = {CameraBlendStyle::Linear, 1};
    return z;
  }
  VirtualCamera* shown() const { return brain->ActiveVirtualCamera(); }
  CameraBrain* brain = nullptr;
  GameObject* player = nullptr;
};
}  // namespace

TEST(CameraZones, EnteredOutOfNestingOrderTheLastEnteredOfEqualPrioritiesShows) {
  ZoneWorld w;
  // A: x -3..3; B: x 1..9 (over A's east end); C: x 7..13 (over B's).
  CameraZone* a = w.Zone("A", 0, 6);
  CameraZone* b = w.Zone("B", 5, 8);
  CameraZone* c = w.Zone("C", 10, 6);
  w.step(2);
  ASSERT_EQ(w.shown()->gameObject()->name, "PlayerCamera");

  w.WalkX(w.player, -2);  // in A
  ASSERT_TRUE(a->vcamNew);
  EXPECT_EQ(w.shown(), a->vcamNew.get());
  w.WalkX(w.player, 2);  // and in B
  ASSERT_TRUE(a->vcamNew && b->vcamNew);
  EXPECT_EQ(a->vcamNew->priority, 11);
  EXPECT_EQ(b->vcamNew->priority, 12);
  EXPECT_EQ(w.shown(), b->vcamNew.get());

  // Out of A (still in B): after the wait A's camera drops to 0, and it is gone after twice the blend.
  w.WalkX(w.player, 5);
  Ref<VirtualCamera> aCam = a->vcamNew;
  w.advance(1.1);
  EXPECT_FALSE(a->vcamNew);
  ASSERT_TRUE(aCam);
  EXPECT_EQ(aCam->priority, 0);
  EXPECT_EQ(w.shown(), b->vcamNew.get());
  w.advance(2.0);
  EXPECT_FALSE(aCam) << "the popped camera is destroyed after twice the blend";

  // Into C while in B: two zones in history, so C gets 12 like B; the one raised last shows.
  w.WalkX(w.player, 8);
  ASSERT_TRUE(c->vcamNew && b->vcamNew);
  EXPECT_EQ(c->vcamNew->priority, 12);
  EXPECT_EQ(b->vcamNew->priority, 12);
  EXPECT_EQ(w.shown(), c->vcamNew.get());
  ASSERT_EQ(CameraZone::history.size(), 2u);
  EXPECT_EQ(CameraZone::history[0].get(), b);
  EXPECT_EQ(CameraZone::history[1].get(), c);

  // Out of B into C alone: C stays; back west through B out of C: B's new camera (12 again) shows once C pops.
  w.WalkX(w.player, 12);
  w.advance(1.1);
  EXPECT_FALSE(b->vcamNew);
  EXPECT_EQ(w.shown(), c->vcamNew.get());
  w.WalkX(w.player, 5);
  ASSERT_TRUE(b->vcamNew);
  EXPECT_EQ(b->vcamNew->priority, 12);
  w.advance(1.1);
  EXPECT_FALSE(c->vcamNew);
  EXPECT_EQ(w.shown(), b->vcamNew.get());
  // Out of everything: the player's own camera after the wait.
  w.WalkX(w.player, -8);
  w.advance(1.1);
  EXPECT_TRUE(CameraZone::history.empty());
  EXPECT_EQ(w.shown()->gameObject()->name, "PlayerCamera");
}

TEST(CameraZones, ZonesCountOnlyThePlayer) {
  ZoneWorld w;
  CameraZone* a = w.Zone("A", 0, 6);
  GameObject* worker = w.PlayerBody("Worker", {-10, 0, 2}, "Untagged");
  w.step(2);
  w.WalkX(worker, 0);
  w.step(2);
  EXPECT_FALSE(a->vcamNew);
  EXPECT_TRUE(CameraZone::history.empty());
}

TEST(Billboard, ASignFacesTheWayTheCameraLooks) {
  GameWorld w;
  GameObject* main = w.Create("Main Camera");
  main->tag = Camera::kMainCameraTag;
  main->AddComponent<Camera>();
  main->transform()->SetPositionAndRotation({0, 20, -20}, Quat::Euler(50, 30, 0));
  GameObject* sign = w.Create("Sign");
  sign->transform()->setPosition({15, 2, 4});  // off to the side: still parallel to the view, not turned to it
  sign->AddComponent<Billboard>();
  w.step();
  ExpectNear(sign->transform()->forward(), main->transform()->forward(), 1e-4f);
  // The camera turns: the sign follows in the same frame's late update.
  main->transform()->setRotation(Quat::Euler(60, -45, 0));
  w.step();
  ExpectNear(sign->transform()->forward(), main->transform()->forward(), 1e-4f);
  EXPECT_NEAR(Vec3::Dot(sign->transform()->up(), main->transform()->up()), 1, 1e-4f);
}

TEST(FocusFlights, RequestsOfOneFrameFlyInOrderWithTheJoystickOffAndOnlyFlightsCountAsFlying) {
  GameWorld w;
  auto& p = w.MakeOilPlayer();
  CameraFocusManager* m = w.MakeFocusManager();
  m->blendDefinition = {CameraBlendStyle::Linear, 1};
  m->waitDuration = 1;
  w.step(2);
  ASSERT_TRUE(p.player->isJoystickEnabled);
  // Seated in a vehicle the joystick is off too, but that is no flight.
  p.player->Deactivate();
  EXPECT_FALSE(p.player->isJoystickEnabled);
  EXPECT_FALSE(UnlockRequests::flying());
  p.player->Activate();

  GameObject* a = w.Create("A");
  GameObject* b = w.Create("B");
  GameObject* c = w.Create("C");
  for (GameObject* g : {a, b, c}) UnlockRequests::Request(g);
  // Each flight is 1 s there and 1 s held; the next starts as one ends.
  const struct {
    double at;
    GameObject* shown;
  } flights[] = {{1.0, a}, {3.0, b}, {5.0, c}};
  double now = 0;
  for (const auto& f : flights) {
    w.advance(f.at - now);
    now = f.at;
    ASSERT_FALSE(m->history.empty()) << f.shown->name;
    EXPECT_EQ(m->history.front().get(), f.shown);
    EXPECT_FALSE(p.player->isJoystickEnabled) << f.shown->name;
    EXPECT_TRUE(UnlockRequests::flying()) << f.shown->name;
  }
  w.advance(1.5);
  EXPECT_TRUE(m->history.empty());
  EXPECT_TRUE(p.player->isJoystickEnabled);
  EXPECT_FALSE(UnlockRequests::flying());

  // A manager gone mid-flight gives the controls back.
  UnlockRequests::Request(a);
  w.advance(0.5);
  ASSERT_TRUE(UnlockRequests::flying());
  w.scene->Destroy(m->gameObject());
  w.step();
  EXPECT_TRUE(p.player->isJoystickEnabled);
  EXPECT_FALSE(UnlockRequests::flying());
}

// Whatever happens while the view is away (a second area asked for mid-flight, the stick held through the
// flight, the player seated in a vehicle), the view comes back to the player's own camera, framing the player
// and following where it walks, and the stick works again only once the player is on foot.
TEST(FocusFlights, TheViewComesBackToThePlayerAndTheStickOnlyToAPlayerOnFoot) {
  const struct {
    const char* name;
    double secondRequestAt;  // seconds into the first flight; below 0: none
    bool stickHeld;
    bool seated;
  } cases[] = {
      {"one flight", -1, false, false},
      {"a second area asked for mid-flight", 1.5, false, false},
      {"the stick held through the flight", -1, true, false},
      {"seated in a vehicle", -1, false, true},
      {"seated, a second area mid-flight, the stick held", 0.5, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    auto& p = w.MakeOilPlayer();
    auto* brain = p.camera->AddComponent<CameraBrain>();
    GameObject* follow = w.Create("PlayerCamera");
    follow->transform()->setEulerAngles({50, 0, 0});
    auto* own = follow->AddComponent<VirtualCamera>();
    own->priority = 10;
    own->follow = p.root->transform();
    own->cameraDistance = 20;
    CameraFocusManager* m = w.MakeFocusManager();
    m->blendDefinition = {CameraBlendStyle::Linear, 1};
    m->waitDuration = 1;
    GameObject* a = w.Create("A");
    a->transform()->setPosition({30, 0, 30});
    GameObject* b = w.Create("B");
    b->transform()->setPosition({-30, 0, 30});
    w.step(2);
    ASSERT_EQ(brain->ActiveVirtualCamera(), own);

    if (c.seated) p.player->Deactivate();
    if (c.stickHeld) Input::SetJoystick({1, 0});
    UnlockRequests::Request(a);
    double flights = 1;
    if (c.secondRequestAt >= 0) {
      w.advance(c.secondRequestAt);
      ASSERT_TRUE(UnlockRequests::flying());
      UnlockRequests::Request(b);
      ++flights;
    }
    // Each flight is 1 s there and 1 s held, then 1 s of blend back.
    w.advance(flights * 2 + 1.5 - std::max(0.0, c.secondRequestAt));
    ASSERT_FALSE(UnlockRequests::flying());
    ASSERT_TRUE(m->history.empty());

    if (c.seated) {
      EXPECT_FALSE(p.player->isJoystickEnabled) << "the flight's end gives no stick to a seated player";
      Vec3 seat = p.root->transform()->position();
      w.Walk({1, 0}, 1);
      EXPECT_LT(Vec3::Distance(p.root->transform()->position(), seat), 1e-4f) << "a seated player does not walk off";
      p.player->Activate();
    }
    EXPECT_TRUE(p.player->isJoystickEnabled);
    EXPECT_EQ(brain->ActiveVirtualCamera(), own);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(own->follow.get(), p.root->transform());

    // The view frames the player and goes where it walks.
    Vec3 from = p.root->transform()->position();
    Vec3 viewFrom = brain->output().position;
    w.Walk({1, 0}, 1.5);
    w.Release();
    w.step();
    Vec3 walked = p.root->transform()->position() - from;
    EXPECT_GT(walked.x, 1) << "the stick walks the player again";
    ExpectNear(brain->output().position - viewFrom, walked, 1e-3f);
    Input::SetJoystick({0, 0});
  }
}
