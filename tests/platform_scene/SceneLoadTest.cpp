// Loading and reloading a scene file while the game runs: when the load happens, what survives it, and
// which static state starts afresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/physics/Colliders.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/StaticState.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}
int gReloadsLeft = 0;
}  // namespace

// Asks for a reload when the walker enters, then checks it is still in the level it asked from.
class SceneLoadZone : public Behaviour {
  REFLECT(SceneLoadZone, Behaviour)
 public:
  void OnTriggerEnter(Collider&) override {
    Events().push_back("enter");
    if (gReloadsLeft > 0) {
      --gReloadsLeft;
      SceneManager::Reload();
      Events().push_back(gameObject()->scene()->Find("Level/Zone") == gameObject() ? "same level" : "level gone");
    }
  }
};

// Walks +x by 0.1 a frame; notes its LateUpdate while a load is pending.
class SceneLoadWalker : public Behaviour {
  REFLECT(SceneLoadWalker, Behaviour)
 public:
  void Update() override { transform()->Translate({0.1f, 0, 0}, true); }
  void LateUpdate() override {
    if (SceneManager::loadPending()) Events().push_back("late update before the load");
  }
};

// Starts routines that wait in every way a routine can when it starts.
class SceneLoadWaiter : public Behaviour {
  REFLECT(SceneLoadWaiter, Behaviour)
 public:
  static inline RoutineHandle longWait;
  void Start() override {
    int load = SceneManager::loadCount();
    longWait = StartCoroutine(Wait(0, load));
    for (int kind = 1; kind <= 5; ++kind) StartCoroutine(Wait(kind, load));
  }

 private:
  Routine Wait(int kind, int bornInLoad) {
    std::string name = "waiter " + std::to_string(kind);
    for (;;) {
      if (kind == 0) co_await WaitForSeconds(100);
      if (kind == 1) co_await WaitForSecondsRealtime(100);
      if (kind == 2) co_await WaitUntil([] { return false; });
      if (kind == 3) co_await NextFrame();
      if (kind == 4) co_await WaitForEndOfFrame();
      if (kind == 5) co_await WaitForFixedUpdate();
      if (SceneManager::loadCount() != bornInLoad) Events().push_back(name + " resumed after the load");
    }
  }
};

REGISTER_TYPE(SceneLoadZone) {}
REGISTER_TYPE(SceneLoadWalker) {}
REGISTER_TYPE(SceneLoadWaiter) {}

// A persistent object's routine: waits for the level's long routine, then ticks in real time.
class SceneLoadKeeper : public Behaviour {
 public:
  int ticks = 0;
  bool joined = false;
  void Start() override { StartCoroutine(Keep(SceneLoadWaiter::longWait)); }

 private:
  Routine Keep(RoutineHandle level) {
    co_await level;
    joined = true;
    for (;;) {
      co_await WaitForSecondsRealtime(0.1f);
      ++ticks;
    }
  }
};

namespace {
int gSceneHeld = 0, gRunHeld = 0;
REGISTER_STATIC(SceneLoadTestSceneHolder, StaticLifetime::SceneLoad, [] { gSceneHeld = 0; });
REGISTER_STATIC(SceneLoadTestRunHolder, StaticLifetime::Run, [] { gRunHeld = 0; });

const char* kLevel = R"({ "objects": [
  { "name": "Level", "children": [
    { "name": "Zone", "position": [3, 0, 0],
      "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] }, { "type": "SceneLoadZone" } ] },
    { "name": "Walker", "tag": "Player",
      "components": [ { "type": "Rigidbody", "isKinematic": true }, { "type": "SphereCollider", "radius": 0.5 },
                      { "type": "SceneLoadWalker" } ] },
    { "name": "Waiter", "components": [ { "type": "SceneLoadWaiter" } ] } ] } ] })";

class SceneLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    Events().clear();
    gReloadsLeft = 0;
    dir = fs::path(::testing::TempDir()) / ("crudeworks-sceneload-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / "level.scene.json").string();
    std::ofstream(path) << kLevel;
    ASSERT_TRUE(SceneManager::LoadNow(*world.scene, path));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Frames until the predicate holds; false after `limit` frames.
  template <class F>
  bool StepUntil(F done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world.step();
    }
    return done();
  }

  TestWorld world;
  fs::path dir;
  std::string path;
};
}  // namespace

TEST_F(SceneLoad, ReloadAskedInATriggerCallbackWaitsForTheEndOfThatFrame) {
  gReloadsLeft = 1;
  Ref<GameObject> oldLevel = world.scene->Find("Level");
  ASSERT_TRUE(oldLevel);
  EXPECT_EQ(SceneManager::loadCount(), 1);
  EXPECT_EQ(SceneManager::activeScenePath(), path);

  ASSERT_TRUE(StepUntil([] { return !Events().empty(); }));
  // The callback finished in its own level and the rest of the frame ran there too; the frame's end loaded.
  EXPECT_EQ(Events(), (std::vector<std::string>{"enter", "same level", "late update before the load"}));
  EXPECT_FALSE(oldLevel);
  EXPECT_FALSE(SceneManager::loadPending());
  EXPECT_EQ(SceneManager::loadCount(), 2);
  GameObject* walker = world.scene->Find("Level/Walker");
  ASSERT_NE(walker, nullptr);
  EXPECT_FLOAT_EQ(walker->transform()->position().x, 0);  // the file's pose, not the old walker's
  EXPECT_EQ(world.scene->roots().size(), 1u);

  // The new level plays as a fresh one: its walker enters its zone again, with no reload left to ask for.
  ASSERT_TRUE(StepUntil([] { return Events().size() == 4; }));
  EXPECT_EQ(Events().back(), "enter");
  EXPECT_EQ(SceneManager::loadCount(), 2);
}

TEST_F(SceneLoad, PersistentOverlayKeepsItsRealTimeFadeAndRoutinesAcrossTheReloadAtTimeScaleZero) {
  world.step();  // the level's routines start
  GameObject* overlay = world.scene->CreateGameObject("Overlay");
  SceneManager::DontDestroyOnLoad(overlay);
  auto* image = overlay->AddComponent<Image>();
  image->color.a = 0;
  auto* keeper = overlay->AddComponent<SceneLoadKeeper>();
  Tweens::Fade(image, 1, 1.0f).SetEase(Ease::Linear).SetRealtime();
  // A level object's own fade ends with it.
  GameObject* banner = world.scene->Find("Level/Waiter");
  Tween levelFade = Tweens::Fade(banner->AddComponent<Image>(), 0, 1.0f).SetRealtime();
  Time::setTimeScale(0);

  world.advance(0.25);
  EXPECT_NEAR(image->color.a, 0.25f, 0.02f);
  SceneManager::Reload();
  world.step();
  ASSERT_EQ(SceneManager::loadCount(), 2);
  ASSERT_NE(world.scene->Find("Overlay"), nullptr);
  EXPECT_FALSE(levelFade.isActive());
  EXPECT_EQ(world.scene->findSystem<TweenSystem>()->activeCount(), 1);
  float atLoad = image->color.a;
  world.advance(0.25);
  EXPECT_NEAR(image->color.a, atLoad + 0.25f, 0.02f);
  world.advance(0.6);
  EXPECT_FLOAT_EQ(image->color.a, 1);
  // The keeper's wait on the level's routine ended with the level; its own real-time ticks go on.
  EXPECT_TRUE(keeper->joined);
  EXPECT_GE(keeper->ticks, 7);
}

TEST_F(SceneLoad, RoutinesWaitingInTheOldLevelEndWithItAndNeverResume) {
  world.step(2);
  RoutineScheduler& routines = world.scene->system<RoutineScheduler>();
  EXPECT_EQ(routines.runningCount(), 6u);
  SceneManager::Reload();
  world.step();
  // The new level's waiter started its own six; none of the old ones came back.
  world.advance(1);
  EXPECT_EQ(routines.runningCount(), 6u);
  for (auto& e : Events()) EXPECT_EQ(e.find("resumed"), std::string::npos) << e;
}

TEST_F(SceneLoad, ALoadResetsSceneHoldersAndKeepsRunHoldersUntilResetStatics) {
  gSceneHeld = gRunHeld = 7;
  SceneManager::Reload();
  world.step();
  EXPECT_EQ(gSceneHeld, 0);
  EXPECT_EQ(gRunHeld, 7);
  gSceneHeld = 7;
  ResetStatics();
  EXPECT_EQ(gSceneHeld, 0);
  EXPECT_EQ(gRunHeld, 0);
  // A second holder under a taken name is refused, and the first keeps its lifetime.
  EXPECT_FALSE(StaticState::Register("SceneLoadTestRunHolder", StaticLifetime::SceneLoad, nullptr));
  ASSERT_NE(StaticState::Find("SceneLoadTestRunHolder"), nullptr);
  EXPECT_EQ(StaticState::Find("SceneLoadTestRunHolder")->lifetime, StaticLifetime::Run);
}

TEST_F(SceneLoad, LoadingAMissingFileEmptiesTheWorldAndSaysSo) {
  LogCapture log;
  SceneManager::Load((dir / "missing.scene.json").string());
  world.step();
  EXPECT_TRUE(world.scene->roots().empty());
  EXPECT_EQ(log.CountText("[SCENE] The scene"), 1);
  // A name that is not a content name is refused before anything unloads.
  SceneManager::Load("../outside");
  EXPECT_FALSE(SceneManager::loadPending());
}

// The hook of a reload runs in the middle of it: the old level is gone and its SceneLoad holders are reset, the new
// one is not built yet. A later request of the same frame drops it with the earlier request.
TEST_F(SceneLoad, AReloadsHookRunsBetweenTheOldLevelAndTheNewOne) {
  Ref<GameObject> old = world.scene->Find("Level");
  ASSERT_TRUE(old);
  gSceneHeld = 7;
  int calls = 0;
  bool oldGone = false, heldReset = false, newBuilt = true;
  SceneManager::Reload([&] {
    ++calls;
    oldGone = !old;
    heldReset = gSceneHeld == 0;
    newBuilt = world.scene->Find("Level") != nullptr;
  });
  EXPECT_EQ(calls, 0) << "a request waits for the end of the frame";
  world.step();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(oldGone);
  EXPECT_TRUE(heldReset);
  EXPECT_FALSE(newBuilt);
  EXPECT_NE(world.scene->Find("Level"), nullptr);

  SceneManager::Reload([&] { ++calls; });
  SceneManager::Reload();
  world.step();
  EXPECT_EQ(calls, 1) << "the last request of the frame wins, without the earlier one's hook";
}
