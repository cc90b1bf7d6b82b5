#pragma once
// The one world the game's unit tests share: a TestWorld (fresh MemoryStore, fixed 1/60 s frames, input latched
// like the game) with the game's static state reset before and after, and builders for what game tests need:
// product kinds and items, containers, player bodies and the oil player, a building tree with pay zones,
// transfer zones, walking into triggers, templates in a content folder of the test's own, and a restart on the
// same save (a new scene, as a new launch).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/StaticState.h"
#include "camera/CameraFocusManager.h"
#include "framework/base/products/ProductContainerBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "framework/main/actors/ActorJobs.h"
#include "framework/main/buildings/Constructor.h"
#include "framework/main/buildings/ConstructorDependency.h"
#include "framework/main/buildings/MoneyInteractorAlternativeAnimated.h"
#include "framework/main/buildings/ProductProgressCanvas.h"
#include "framework/main/buildings/Shop.h"
#include "framework/main/products/ProductContainer.h"
#include "framework/main/products/SimpleProductContainerSequencer.h"
#include "framework/main/transfer/AllocaterInteractor.h"
#include "framework/main/transfer/ProductAllocater.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/mesh/Renderer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerOil.h"
#include "player/PlayerOilCarryProductSequencer.h"
#include "player/PlayerProductContainer.h"
#include "support/TestWorld.h"

class GameWorld;

// What a transfer zone is built with (the way a level file builds one).
struct TransferZoneSetup {
  bool stock = false;  // the zone has a container of its own
  bool demand = false;
  bool supply = false;
  int stockCapacity = 5;
  float demandDuration = 0.3f;
  float supplyDuration = 0.3f;
  float interactDuration = 0.3f;
  bool trigger = false;        // a trigger box with an AllocaterInteractor on the zone's object
  bool progressRings = false;  // a ProductProgressCanvas below the zone
};

struct OilPlayerSetup {
  float cameraYaw = 0;
  bool body = false;  // the dynamic body and capsule that walls stop
  bool permanentPosition = false;
};

// The oil player built like the level's template: animator, player, carried container and its layout on one
// object, below a main camera of the given yaw.
struct OilPlayer {
  GameWorld* world = nullptr;
  GameObject* camera = nullptr;
  GameObject* root = nullptr;
  Rigidbody* body = nullptr;
  CapsuleCollider* capsule = nullptr;
  Animator* animator = nullptr;
  Velmor::Engines::Dravik::Base::PlayerOil* player = nullptr;
  PlayerProductContainer* container = nullptr;
  PlayerOilCarryProductSequencer* layout = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* barrel = nullptr;  // the kind MakeItem makes
  int items = 0;

  // A barrel-sized item (0.6 wide, 0.9 high, 0.6 deep) outside any container.
  Velmor::Engines::Dravik::Base::ProductItem* MakeItem(Vec3 size = {0.6f, 0.9f, 0.6f});
  Velmor::Engines::Dravik::Base::ProductItem* Carry();
  Vec3 position() const { return root->transform()->position(); }
};

// The game's static holders, reset before the world is built and after it is gone. The one entry point, so
// that a change of how statics are reset is made here alone.
struct GameStatics {
  GameStatics() { Reset(); }
  ~GameStatics() { Reset(); }
  static void Reset() { ResetStatics(); }
};

class GameWorld : private GameStatics, public TestWorld {
 public:
  using ProductContainerBase = Velmor::Engines::Dravik::Base::ProductContainerBase;
  using ProductDefinitionBase = Velmor::Engines::Dravik::Base::ProductDefinitionBase;
  using ProductItem = Velmor::Engines::Dravik::Base::ProductItem;
  using ProductAllocaterBase = Velmor::Engines::Dravik::Base::ProductAllocaterBase;
  using ProductDefinition = Velmor::Engines::Dravik::Main::ProductDefinition;
  using Constructor = Velmor::Engines::Dravik::Main::Constructor;
  using ConstructorBase = Velmor::Engines::Dravik::Base::ConstructorBase;
  using MoneyInteractor = Velmor::Engines::Dravik::Main::MoneyInteractor;
  using Shop = Velmor::Engines::Dravik::Main::Shop;

  static constexpr uint32_t kSeed = 11;

  GameWorld() { Random::SetSeed(kSeed); }
  ~GameWorld() {
    // The scene goes before the kinds its items name.
    scene.reset();
    Scene::setCurrent(nullptr);
    if (!contentDir_.empty()) {
      Resources::SetContentRoot("");
      std::error_code ec;
      std::filesystem::remove_all(contentDir_, ec);
    }
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // A new scene on the same store, as the game starting again; statics start afresh as in a new launch.
  void Restart() {
    scene.reset();
    GameStatics::Reset();
    Time::Reset();
    scene = std::make_unique<Scene>("test");
    Scene::setCurrent(scene.get());
    scene->system<InputSystem>();
  }

  // --- product kinds and items ---

  // A kind whose items copy a live template: a root with a unit-wide box mesh from y 0 to `height` (height 0:
  // no mesh at all), standing out of the way (copies keep the template's local pose).
  ProductDefinition* Kind(const std::string& name, float height = 0.5f) {
    GameObject* proto = Create(name + "Template");
    proto->transform()->setLocalPosition({100, 0, 0});
    if (height > 0) {
      GameObject* mesh = Create("Mesh", proto);
      mesh->AddComponent<MeshRenderer>();
      mesh->transform()->setLocalPosition({0, height / 2, 0});
      mesh->transform()->setLocalScale({1, height, 1});
    }
    ProductDefinition* kind = BareKind(name);
    kind->productItemPrefab = TemplateRef{"", proto};
    return kind;
  }
  // A kind without a template, for items made by hand.
  ProductDefinition* BareKind(const std::string& name) {
    auto kind = std::make_unique<ProductDefinition>();
    kind->name = name;
    kinds_.push_back(std::move(kind));
    return kinds_.back().get();
  }
  ProductItem* Make(ProductDefinitionBase* kind, GameObject* parent = nullptr) {
    return kind->Generate(parent ? parent->transform() : nullptr);
  }
  // Pulls a new item of each kind in order (made at the root).
  void Fill(ProductContainerBase* c, const std::vector<ProductDefinition*>& order) {
    for (auto* k : order) c->Pull(Make(k), nullptr);
  }
  // Pulls `n` new items of `kind`, each made below the container.
  static void Fill(ProductContainerBase* c, ProductDefinitionBase* kind, int n) {
    for (int i = 0; i < n; ++i) c->Pull(kind->Generate(c->transform()), nullptr);
  }
  static std::vector<ProductItem*> Items(ProductContainerBase* c) {
    std::vector<ProductItem*> out;
    for (auto& p : c->products) out.push_back(p.get());
    return out;
  }
  static bool Holds(ProductContainerBase* c, ProductItem* item) {
    for (auto& p : c->products)
      if (p.get() == item) return true;
    return false;
  }

  // --- containers ---

  // A container with a straight-row layout of `capacity` on `obj`.
  static ProductContainerBase* AddStack(GameObject* obj, int capacity) {
    obj->AddComponent<Velmor::Engines::Dravik::Main::SimpleProductContainerSequencer>()->capactiy = capacity;
    return obj->AddComponent<Velmor::Engines::Dravik::Main::ProductContainer>();
  }

  // --- players ---

  // The player's body as the level has it: a dynamic upright capsule (height 2, standing on the node), tagged
  // "Player" unless told otherwise; no Player component.
  GameObject* PlayerBody(const std::string& name, Vec3 position, const std::string& tag = "Player",
                         float radius = 0.5f) {
    GameObject* p = Create(name);
    p->tag = tag;
    auto* rb = p->AddComponent<Rigidbody>();
    rb->constraints = static_cast<RigidbodyConstraints>(116);
    auto* cap = p->AddComponent<CapsuleCollider>();
    cap->radius = radius;
    cap->height = 2;
    cap->center = {0, 1, 0};
    p->transform()->setPosition(position);
    return p;
  }
  // A player body carrying a straight-row container of `capacity`.
  ProductContainerBase* MakeCarrier(const std::string& name, Vec3 position, int capacity,
                                    const std::string& tag = "Player") {
    return AddStack(PlayerBody(name, position, tag), capacity);
  }
  OilPlayer& MakeOilPlayer(OilPlayerSetup o = {}) {
    OilPlayer& r = oilPlayers_.emplace_back();
    r.world = this;
    r.barrel = BareKind("Barrel");
    r.camera = Create("Main Camera");
    r.camera->tag = Camera::kMainCameraTag;
    r.camera->transform()->setEulerAngles({50, o.cameraYaw, 0});
    r.camera->AddComponent<Camera>();
    r.root = Create("Player");
    r.root->tag = "Player";
    if (o.body) {
      r.body = r.root->AddComponent<Rigidbody>();
      r.body->constraints = RigidbodyConstraints::FreezeRotation;
      r.capsule = r.root->AddComponent<CapsuleCollider>();
    }
    r.animator = r.root->AddComponent<Animator>();
    r.animator->layerCount = 2;
    r.player = r.root->AddComponent<Velmor::Engines::Dravik::Base::PlayerOil>();
    r.player->permanentPosition = o.permanentPosition;
    r.container = r.root->AddComponent<PlayerProductContainer>();
    r.layout = r.root->AddComponent<PlayerOilCarryProductSequencer>();
    r.layout->offset = {0, 1, 0.5f};
    r.layout->frontStacking = 1;
    return r;
  }
  // Holds the stick for `seconds` (the frames latch it like the game does).
  void Walk(Vec2 stick, double seconds) {
    Input::SetJoystick(stick);
    advance(seconds);
  }
  void Release() { Input::SetJoystick({0, 0}); }

  // --- walking into triggers ---

  // A jump: the node and its body.
  static void Teleport(GameObject* g, Vec3 position) {
    g->transform()->setPosition(position);
    if (auto* rb = g->GetComponent<Rigidbody>()) rb->setPosition(position);
  }
  // Jumps to `at` (into a trigger) and runs frames until `seen()` holds, `maxFrames` at most (physics reports
  // the enter after its next fixed step). False when it never did.
  template <class Seen>
  bool Enter(GameObject* body, Vec3 at, Seen seen, int maxFrames = 10) {
    Teleport(body, at);
    for (int i = 0; i < maxFrames && !seen(); ++i) step();
    return seen();
  }
  // Walks on the ground to `to` by moving the node, `perFrame` units a frame, as the player's own code
  // walks (the body sweeps each move, so triggers on the way are entered and left).
  void WalkTo(GameObject* who, Vec3 to, float perFrame = 0.1f) {
    for (int guard = 0; guard < 100000; ++guard) {
      Vec3 at = who->transform()->position();
      Vec3 d{to.x - at.x, 0, to.z - at.z};
      float len = std::sqrt(d.x * d.x + d.z * d.z);
      if (len < 1e-3f) return;
      who->transform()->Translate(d * (std::min(len, perFrame) / len), true);
      step();
    }
    ADD_FAILURE() << who->name << " never got there";
  }
  void WalkX(GameObject* who, float toX, float perFrame = 0.1f) {
    Vec3 at = who->transform()->position();
    WalkTo(who, {toX, at.y, at.z}, perFrame);
  }

  // --- a building tree ---

  Shop* MakeShop(const std::string& name = "Shop") { return Create(name)->AddComponent<Shop>(); }
  // A constructor at `position` below `parent`, depending on `deps` (no dependency component when empty).
  Constructor* MakeConstructor(GameObject* parent, const std::string& name, std::vector<ConstructorBase*> deps = {},
                               Vec3 position = {}) {
    GameObject* g = Create(name, parent);
    g->transform()->setLocalPosition(position);
    auto* c = g->AddComponent<Constructor>();
    if (!deps.empty()) {
      auto* d = g->AddComponent<Velmor::Engines::Dravik::Main::ConstructorDependency>();
      for (ConstructorBase* dep : deps) d->constructors.emplace_back(dep);
    }
    return c;
  }
  // A permanent pay zone (a 2 x 2 trigger) on the constructor, with a label; `T` the zone kind.
  template <class T = MoneyInteractor>
  T* MakePayZone(Constructor* c, int price, float tickDuration = 0.1f) {
    GameObject* g = Create("Zone", c->gameObject());
    auto* box = g->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 1, 2};
    auto* z = g->AddComponent<T>();
    z->isPermanent = true;
    z->moneyAmount = price;
    z->tickDuration = tickDuration;
    z->moneyText = Create("Label", g)->AddComponent<Text>();
    if constexpr (std::is_base_of_v<Velmor::Engines::Dravik::Main::MoneyInteractorAlternativeAnimated, T>) {
      z->fillImage = Create("Fill", g)->AddComponent<Image>();
      z->inventoryAmountText = z->moneyText;
      z->_bg = Create("Bg", g)->AddComponent<Image>();
      z->_frame = Create("Frame", g)->AddComponent<Image>();
    }
    return z;
  }
  CameraFocusManager* MakeFocusManager() { return Create("CameraFocusManager")->AddComponent<CameraFocusManager>(); }
  // A template file "templates/<name>.json" in the world's own content folder (made at the first call).
  void WriteTemplate(const std::string& name, const std::string& json) {
    std::ofstream(ContentDir() / "templates" / (name + ".json")) << json;
  }
  // The world's own content folder, now the content root.
  const std::filesystem::path& ContentDir() {
    if (contentDir_.empty()) {
      contentDir_ = std::filesystem::temp_directory_path() /
                    ("crudeworks-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
      std::filesystem::create_directories(contentDir_ / "templates");
      Resources::SetContentRoot(contentDir_.string());
    }
    return contentDir_;
  }

  // --- transfer zones ---

  // Components first, then the object joins the scene, so every creation hook sees its neighbours.
  ProductAllocaterBase* MakeTransferZone(const std::string& name, Vec3 pos, const TransferZoneSetup& s,
                                         std::vector<ProductDefinitionBase*> handles, GameObject* parent = nullptr) {
    namespace Main = Velmor::Engines::Dravik::Main;
    GameObject* g = scene->CreateGameObject(name, nullptr, false);
    g->transform()->setPosition(pos);
    if (s.stock) AddStack(g, s.stockCapacity);
    if (s.demand) g->AddComponent<Main::ActorDemandJob>();
    if (s.supply) g->AddComponent<Main::ActorSupplyJob>();
    auto* zone = g->AddComponent<Main::ProductAllocater>();
    zone->definitions = std::move(handles);
    zone->demandDuration = s.demandDuration;
    zone->supplyDuration = s.supplyDuration;
    zone->interactDuration = s.interactDuration;
    if (s.trigger) {
      auto* box = g->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = {2, 2, 2};
      g->AddComponent<Main::AllocaterInteractor>();
    }
    if (s.progressRings) {
      GameObject* canvas = scene->CreateGameObject("Progress", g->transform(), false);
      auto* rings = canvas->AddComponent<Main::ProductProgressCanvas>();
      GameObject* ring = scene->CreateGameObject("Ring", canvas->transform(), false);
      ring->SetActive(false);
      rings->progressImage = ring->AddComponent<Image>();
    }
    scene->Attach(g, parent ? parent->transform() : nullptr);
    return zone;
  }
  // Running rings of a transfer zone's indicator (the hidden template does not count).
  static int RingCount(ProductAllocaterBase* zone) {
    GameObject* canvas = zone->gameObject()->FindChild("Progress");
    int n = 0;
    for (auto& child : canvas->children())
      if (child->activeSelf() && child->GetComponent<Image>()) ++n;
    return n;
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::vector<std::unique_ptr<ProductDefinition>> kinds_;
  std::deque<OilPlayer> oilPlayers_;
  std::filesystem::path contentDir_;
};

inline Velmor::Engines::Dravik::Base::ProductItem* OilPlayer::MakeItem(Vec3 size) {
  GameObject* g = world->Create("Item" + std::to_string(items++));
  auto* item = g->AddComponent<Velmor::Engines::Dravik::Base::ProductItem>();
  item->definition = barrel;
  item->setBounds(Bounds({0, 0, 0}, size));
  return item;
}

inline Velmor::Engines::Dravik::Base::ProductItem* OilPlayer::Carry() {
  auto* item = MakeItem();
  container->Pull(item, nullptr);
  return item;
}

// A gtest fixture around one GameWorld.
class GameTest : public ::testing::Test {
 protected:
  GameWorld world;
};

// A GameTest with the level's three carried kinds (made in code, without a mesh).
class CarriedKindsTest : public GameTest {
 protected:
  GameWorld::ProductDefinitionBase* barrel = world.Kind("Barrel", 0);
  GameWorld::ProductDefinitionBase* tire = world.Kind("Tire", 0);
  GameWorld::ProductDefinitionBase* pallet = world.Kind("Pallet", 0);
};
