// The take-off on a small level file: doors, camera, flight, and the new game at the load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameServices.h"
#include "core/GameSounds.h"
#include "logistics/Hangar.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// The sounds asked for, in order.
struct HeardSounds : ISoundPlayer {
  std::vector<std::string> played;
  HeardSounds() { GameSounds::Install(this); }
  ~HeardSounds() override { GameSounds::Install(nullptr); }
  void Play(const std::string& name) override { played.push_back(name); }
  void Hold(const void*, const std::string&, bool) override {}
};

// Writes a value as the old level goes, as the level's own components do when they are destroyed.
class LastWords : public Behaviour {
 public:
  void OnDestroy() override { Store::Get().SetInt("written-on-unload", 1); }
};

class HangarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("crudeworks-hangar-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    level = (dir / "small.scene.json").string();
    std::ofstream(level) << R"({ "name": "Level" })";
    ASSERT_TRUE(SceneManager::LoadNow(*world.scene, level));

    GameObject* cam = world.Create("Main Camera");
    cam->tag = Camera::kMainCameraTag;
    cam->AddComponent<Camera>();
    cam->AddComponent<CameraBrain>();
    GameObject* player = world.Create("Player");
    shot = world.Create("PlayerCamera")->AddComponent<VirtualCamera>();
    shot->follow = player->transform();
    world.Create("Writer")->AddComponent<LastWords>();

    Store::Get().SetInt("money", 12345);
    Store::Get().SetInt("user-rated", 1);
    Store::Get().SetString("OilShop_Hangar_interactor_money", "x");
    world.step();
  }
  void TearDown() override { fs::remove_all(dir); }

  Hangar* Build() {
    GameObject* g = world.Create("Hangar");
    plane = world.Create("Plane", g);
    GameObject* target = world.Create("FlightPos", g);
    target->transform()->setPosition({100, 30, 0});
    target->transform()->setRotation(Quat::Euler(-10, 90, 0));
    auto* anim = g->AddComponent<Animator>();
    anim->parameters.push_back({"OpenDoor", AnimatorParameterType::Trigger, 0});
    Hangar* h = g->AddComponent<Hangar>();
    h->plane = plane;
    h->animator = anim;
    h->flightPos = target->transform();
    return h;
  }

  TestWorld world;
  fs::path dir;
  std::string level;
  VirtualCamera* shot = nullptr;
  GameObject* plane = nullptr;
};

TEST_F(HangarTest, TheDoorsOpenTheViewFollowsThePlaneAndTheLoadStartsANewGame) {
  int loads = SceneManager::loadCount();
  HeardSounds heard;
  Ref<Hangar> hangar = Build();
  Ref<GameObject> planeRef = plane;
  EXPECT_TRUE(GameServices::interstitialsHeld()) << "from the build on";
  world.step();
  EXPECT_EQ(hangar->animator->TriggerCount("OpenDoor"), 1);
  EXPECT_EQ(shot->follow.get(), plane->transform());
  world.advance(1.4);
  EXPECT_FLOAT_EQ(plane->transform()->position().x, 0);
  EXPECT_TRUE(heard.played.empty());
  world.advance(0.5);  // 1.9 s: taxiing, slowly at first (in-sine), to the take-off's fanfare
  EXPECT_EQ(heard.played, std::vector<std::string>{"take_off"});
  float early = plane->transform()->position().x;
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 2);
  world.advance(7.5);  // 9.4 s: high up, the old game still saved
  EXPECT_GT(plane->transform()->position().y, 5);
  EXPECT_EQ(Store::Get().GetInt("money"), 12345);
  EXPECT_EQ(SceneManager::loadCount(), loads);
  world.advance(0.7);  // 10.1 s: the load after the 2 s delay and the 0.5 s fade
  EXPECT_EQ(SceneManager::loadCount(), loads + 1);
  EXPECT_FALSE(planeRef);
  // Every key is gone, the old level's last writes with them, and the new game writes afresh.
  EXPECT_TRUE(Store::Get().Entries().empty());
  EXPECT_FALSE(GameServices::interstitialsHeld());
}

// Erased at the load, not when the reload is asked for: a write of the old level in between is erased too.
TEST_F(HangarTest, TheSaveIsErasedAtTheLoadItself) {
  Build();
  world.advance(7.6);  // the reload has been asked for
  Store::Get().SetInt("session-minutes", 7);
  world.advance(2.2);
  EXPECT_TRUE(Store::Get().HasKey("session-minutes"));
  world.advance(0.4);
  EXPECT_FALSE(Store::Get().HasKey("session-minutes"));
  EXPECT_FALSE(Store::Get().HasKey("written-on-unload"));
}

}  // namespace
