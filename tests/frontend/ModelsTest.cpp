// Models: recipes read from content/models, their faults refused with a clear message, and the parts drawn in
// place of a renderer's primitive, moved by the animator above (limbs) or by the way the object comes (wheels).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "platform/anim/Animator.h"
#include "platform/mesh/Renderer.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/ScenePresentation.h"
#include "platform/resources/Resources.h"
#include "support/LogCapture.h"
#include "DrawListReading.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {


// A folder of recipes of the test's own, as content/models would hold them.
struct ModelFolder {
  fs::path root = fs::temp_directory_path() / ("crudeworks-models-" + std::to_string(::getpid()));
  ModelFolder() { fs::create_directories(root / "models"); }
  ~ModelFolder() { fs::remove_all(root); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(root / "models" / (name + ".json")) << text; }
};

std::optional<ModelRecipe> Parse(const std::string& text, std::string& error) {
  std::optional<Json> json = ParseJson(text, &error);
  if (!json) return std::nullopt;
  return ParseModelRecipe(*json, error);
}
}  // namespace

TEST(Models, BrokenRecipesAreRefusedWithTheirFault) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {R"([1, 2])", "a model is an object"},
      {R"({ })", "\"parts\" is missing or empty"},
      {R"({ "parts": [] })", "\"parts\" is missing or empty"},
      {R"({ "parts": [ { "shape": "Cube" } ] })", "parts[0]: unknown shape \"Cube\""},
      {R"({ "parts": [ { "shape": "Box" }, { "shape": "Box", "at": [1, 2] } ] })", "parts[1]: \"at\" is not [x, y, z]"},
      {R"({ "parts": [ { "color": "paint" } ] })", "parts[0]: colour \"paint\" is in no palette"},
      {R"({ "parts": [ { "color": "material*x" } ] })", "bad colour \"material*x\""},
      {R"({ "parts": [ { "color": "material*-1" } ] })", "bad colour \"material*-1\""},
      {R"({ "parts": [ { "role": "tail" } ] })", "parts[0]: unknown role \"tail\""},
      {R"({ "parts": [ { "size": [1, 1, 1], "colour": [1, 0, 0] } ] })", "parts[0]: unknown field \"colour\""},
      {R"({ "space": "world", "parts": [ { } ] })", "\"space\" is \"unit\" or \"object\""},
      {R"({ "palettes": [ { "a": [1, 0, 0] }, { "b": [0, 1, 0] } ], "parts": [ { } ] })", "palettes[1]: \"a\" is missing"},
      {R"({ "palettes": [ { "a": [1, 0, 0] }, { "a": [0, 1, 0], "b": [0, 0, 1] } ], "parts": [ { } ] })",
       "palettes[1] names other colours"},
      {R"({ "oneOf": [ "../Car" ] })", "not a model name"},
      {R"({ "oneOf": [ "Car" ], "parts": [ { } ] })", "either \"oneOf\" or \"parts\""},
      {R"({ "parts": [ { } ], "keepPrimitive": 1 })", "\"keepPrimitive\" is not true or false"},
      {R"({ "parts": [ { "role": "cycle" } ] })", "parts[0]: a \"cycle\" part needs \"keys\""},
      {R"({ "parts": [ { "role": "cycle", "keys": [[1, 0], [0.5, 10]] } ] })", "keys are [seconds, degrees] in time order"},
      {R"({ "parts": [ { "role": "cycle", "keys": [[0, 0]], "axis": [0, 0, 0] } ] })", "\"axis\" is not a direction"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " said: " << error;
  }
}

TEST(Models, ColoursComeFromPalettesTheMaterialOrTheRecipe) {
  std::string error;
  auto m = Parse(R"({ "palettes": [ { "paint": [1, 0, 0] }, { "paint": [0, 0, 1] } ],
                      "parts": [ { "color": "paint" }, { "color": "material*0.5" }, { "color": [0, 1, 0] },
                                 { "role": "legL", "at": [0, 1, 0] } ] })",
                 error);
  ASSERT_TRUE(m) << error;
  Color material(0.8f, 0.6f, 0.4f, 1);
  EXPECT_EQ(m->ColorOf(m->parts[0], 0, material).r, 1);
  EXPECT_EQ(m->ColorOf(m->parts[0], 3, material).b, 1);  // variants wrap round the palettes
  EXPECT_NEAR(m->ColorOf(m->parts[1], 0, material).g, 0.3f, 1e-6f);
  EXPECT_EQ(m->ColorOf(m->parts[2], 0, material).g, 1);
  EXPECT_TRUE(m->hasLimbs);
  EXPECT_EQ(m->parts[3].pivot.y, 1);  // a part with a role and no pivot turns about its centre
}

TEST(Models, EveryModelTheLevelNamesReads) {
  // Every recipe in content/models reads, and every model a template or the scene names has one.
  std::string root = Resources::ContentRoot();
  ModelLibrary library(root);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(root) / "models")) names.insert(e.path().stem().string());
  ASSERT_GT(names.size(), 10u);
  LogCapture log;
  for (const std::string& n : names) EXPECT_TRUE(library.Find(n)) << n;
  std::regex named(R"re("model":\s*"([^"]+)")re");
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".json" || e.path().parent_path().filename() == "models") continue;
    std::ifstream in(e.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
      std::string n = (*it)[1];
      EXPECT_TRUE(ModelLibrary::IsNone(n) || names.count(n)) << e.path() << " names the model " << n << ", which has no recipe";
    }
  }
  // Choices name models that exist.
  for (const std::string& n : names)
    if (const ModelRecipe* m = library.Find(n))
      for (const std::string& choice : m->oneOf) EXPECT_TRUE(library.Find(choice)) << n << " offers " << choice;
  EXPECT_EQ(log.Count("Model"), 0);
}

TEST(Models, DrawnInPlaceOfThePrimitive) {
  ModelFolder folder;
  folder.Write("Drum", R"({ "parts": [ { "shape": "RoundCylinder", "color": "material" },
                                        { "shape": "Torus", "at": [0, 0.25, 0], "size": [1, 0.1, 1] } ] })");
  folder.Write("Figure", R"({ "space": "object", "origin": [0, -1, 0],
                              "parts": [ { "shape": "BevelBox", "at": [0, 1.5, 0], "size": [0.5, 0.6, 0.3] } ] })");
  folder.Write("Tank", R"({ "keepPrimitive": true, "parts": [ { "shape": "Box", "at": [0.5, 0, 0], "size": [0.1, 1, 0.1] } ] })");
  folder.Write("Broken", R"({ "parts": [ { "shape": "Blob" } ] })");
  ModelLibrary library(folder.root.string());

  TestWorld w;
  auto shape = [&](const std::string& name, const std::string& model, Vec3 at, Vec3 scale) {
    GameObject* g = w.Create(name);
    g->transform()->setLocalPosition(at);
    g->transform()->setLocalScale(scale);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Cylinder;
    r->material().color = Color(0.9f, 0.1f, 0.1f, 1);
    r->model = model;
    return r;
  };
  shape("Barrel", "Drum", {0, 0.5f, 0}, {0.6f, 1, 0.6f});
  shape("Body", "Figure", {4, 1, 0}, {0.8f, 2, 0.8f});
  shape("Tank", "Tank", {8, 1, 0}, {2, 2, 2});
  shape("Covered", "none", {12, 0, 0}, {1, 1, 1});
  LogCapture log;
  shape("Odd", "Broken", {16, 0, 0}, {1, 1, 1});
  shape("Unknown", "NoSuchModel", {20, 0, 0}, {1, 1, 1});

  DrawList l;
  CollectScene(*w.scene, 0, l, &library);
  // The drum in the unit box: its material colour, scaled with the object.
  const auto& drums = Opaque(l, DrawMesh::RoundCylinder);
  ASSERT_EQ(drums.size(), 1u);
  EXPECT_NEAR(drums[0].color[0], 0.9f, 1e-6f);
  EXPECT_NEAR(ModelOf(drums[0]).MultiplyPoint({0.5f, 0, 0}).x, 0.3f, 1e-5f);
  ASSERT_EQ(Opaque(l, DrawMesh::Torus).size(), 1u);
  EXPECT_NEAR(ModelOf(Opaque(l, DrawMesh::Torus)[0]).translation().y, 0.75f, 1e-5f);
  // The figure in metres from its origin, the object's own scale left out.
  const auto& boxes = Opaque(l, DrawMesh::BevelBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(ModelOf(boxes[0]).translation().y, 1.5f, 1e-5f);
  EXPECT_NEAR(ModelOf(boxes[0]).MultiplyPoint({0, 0.5f, 0}).y, 1.8f, 1e-5f);
  // keepPrimitive: the tank's cylinder and its extra; "none" draws nothing; a broken or missing recipe draws the
  // primitive, with one line each naming the fault.
  EXPECT_EQ(Opaque(l, DrawMesh::Box).size(), 1u);
  EXPECT_EQ(Opaque(l, DrawMesh::Cylinder).size(), 3u);  // tank, odd, unknown
  EXPECT_EQ(log.Count("Broken.json: parts\\[0\\]: unknown shape \"Blob\"; the primitive is drawn"), 1);
  EXPECT_EQ(log.Count("NoSuchModel.json: cannot read"), 1);
  CollectScene(*w.scene, 0, l, &library);
  EXPECT_EQ(log.Count("Model"), 2);  // said once, not every frame
}

// A "cycle" part follows the animator's time in the state it names: a finger closes at 1 s and opens at 2 s of
// each 3 s "Working" cycle, and rests in any other state.
TEST(Models, CyclePartsFollowTheirAnimatorsState) {
  ModelFolder folder;
  folder.Write("Hand", R"({ "parts": [ { "shape": "Box", "at": [0, -0.5, 0], "size": [0.1, 1, 0.1], "role": "cycle",
      "state": "Working", "axis": [0, 0, 1], "pivot": [0, 0, 0], "keys": [[0, 0], [1, 30], [2, 30], [2.5, 0]] } ] })");
  ModelLibrary library(folder.root.string());
  TestWorld w;
  GameObject* arm = w.Create("Arm");
  auto* anim = arm->AddComponent<Animator>();
  AnimatorState idle, working;
  idle.name = "Idle";
  idle.loop = true;
  working.name = "Working";
  working.length = 3;
  working.loop = true;
  anim->states = {idle, working};
  GameObject* hand = w.Create("Hand", arm);
  hand->AddComponent<MeshRenderer>()->model = "Hand";
  w.step();
  auto tip = [&]() {
    DrawList l;
    CollectScene(*w.scene, 0, l, &library);
    return ModelOf(Opaque(l, DrawMesh::Box).at(0)).MultiplyPoint({0, -0.5f, 0});
  };
  EXPECT_NEAR(tip().x, 0, 1e-4f);  // idle: at rest
  anim->Play("Working");
  w.advance(0.5);
  float half = tip().x;
  w.advance(1.0);
  float closed = tip().x;
  EXPECT_NEAR(std::fabs(closed), std::sin(30 * kPi / 180), 0.02f);  // 30 degrees about z: the tip swings aside
  EXPECT_NEAR(half / closed, std::sin(15 * kPi / 180) / std::sin(30 * kPi / 180), 0.06f);  // halfway at 0.5 s
  w.advance(1.3);
  EXPECT_NEAR(tip().x, 0, 1e-3f);  // open again after 2.5 s
  w.advance(1.7);                  // 4.5 s: 1.5 s into the second cycle, closed again
  EXPECT_NEAR(tip().x, closed, 0.02f);
}

TEST(Models, LimbsWalkAndCarryWheelsRoll) {
  ModelFolder folder;
  folder.Write("Walker", R"({ "space": "object",
      "parts": [ { "shape": "Box", "at": [-0.1, 0.4, 0], "size": [0.2, 0.8, 0.2], "role": "legL", "pivot": [-0.1, 0.8, 0] },
                 { "shape": "Box", "at": [0.3, 1.1, 0], "size": [0.15, 0.5, 0.15], "role": "armR", "pivot": [0.3, 1.35, 0] } ] })");
  folder.Write("Wheel", R"({ "parts": [ { "shape": "Box", "size": [0.9, 1, 0.1], "role": "wheel" } ] })");
  ModelLibrary library(folder.root.string());

  TestWorld w;
  GameObject* walker = w.Create("Walker");
  auto* anim = walker->AddComponent<Animator>();
  anim->layerCount = 2;
  GameObject* body = w.Create("Body", walker);
  auto* r = body->AddComponent<MeshRenderer>();
  r->model = "Walker";
  GameObject* car = w.Create("Car");
  GameObject* wheel = w.Create("Wheel", car);
  wheel->transform()->setLocalRotation(Quat::Euler(0, 0, 90));  // a cylinder on its side: the axle along x
  wheel->transform()->setLocalScale({0.6f, 0.2f, 0.6f});
  wheel->AddComponent<MeshRenderer>()->model = "Wheel";
  w.step();

  // The foot of the leg (its bottom) and the hand (the arm's bottom), forward (+Z) of the hips and shoulder.
  auto limbs = [&](double time) {
    DrawList l;
    CollectScene(*w.scene, time, l, &library);
    const auto& b = Opaque(l, DrawMesh::Box);
    EXPECT_EQ(b.size(), 3u);
    return std::make_pair(ModelOf(b[0]).MultiplyPoint({0, -0.5f, 0}), ModelOf(b[1]).MultiplyPoint({0, -0.5f, 0}));
  };
  auto [foot, hand] = limbs(0.1);
  EXPECT_NEAR(foot.z, 0, 1e-4f);  // standing: the leg hangs
  anim->SetFloat("Speed", 1);
  float quarter = 0.25f / 0.9f;   // a quarter of a stride (two steps) in
  auto [footA, handA] = limbs(quarter);
  auto [footB, handB] = limbs(quarter * 3);
  EXPECT_GT(std::fabs(footA.z), 0.15f);
  EXPECT_LT(footA.z * footB.z, 0);   // the leg swings forward, then back
  EXPECT_GT(footA.z * handA.z, 0);   // the right arm swings with the left leg
  anim->SetFloat("Speed", 0);
  anim->SetLayerWeight(1, 1);
  auto [footC, handC] = limbs(0.3);
  EXPECT_GT(handC.z, 0.3f);          // carrying: the hand held out forward
  EXPECT_NEAR(footC.z, 0, 1e-3f);

  // The wheel turns as the car moves along; the same place gives the same turn.
  auto spoke = [&]() {
    DrawList l;
    CollectScene(*w.scene, 0, l, &library);
    return ModelOf(Opaque(l, DrawMesh::Box).back()).MultiplyVector({0, 0, 1});
  };
  Vec3 s0 = spoke();
  car->transform()->setPosition({0, 0, 0.5f});
  Vec3 s1 = spoke();
  EXPECT_LT(Vec3::Dot(s0.normalized(), s1.normalized()), 0.9f);  // rolled about half a radian or more
  car->transform()->setPosition({0, 0, 0});
  Vec3 s2 = spoke();
  EXPECT_NEAR(Vec3::Dot(s0.normalized(), s2.normalized()), 1, 1e-4f);
}
