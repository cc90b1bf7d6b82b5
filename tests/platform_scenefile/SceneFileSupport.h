#pragma once
// Test-only components and asset type, a throw-away content root and a log capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

enum class SfMode { Idle, Busy };
template <>
struct EnumNames<SfMode> {
  static std::vector<std::string> names() { return {"Idle", "Busy"}; }
};

class SfProduct : public Asset {
  REFLECT(SfProduct, Asset)
 public:
  std::string title;
  TemplateRef prefab;
  Sprite icon;
  SfProduct* next = nullptr;
};

struct SfSlot {
  REFLECT_RECORD(SfSlot)
  int count = 0;
  std::string label;
  Ref<GameObject> target;
};

// Everything in the hook log, in call order ("Root.Awake", "C.Start").
std::vector<std::string>& HookLog();

class SfLink : public Behaviour {
  REFLECT(SfLink, Behaviour)
 public:
  Ref<GameObject> obj;
  Ref<SfLink> link;
  Ref<Transform> tr;
  TemplateRef tmpl;
  SfProduct* product = nullptr;
  Sprite icon;
  int value = 0;
  float speed = 1;
  SfMode mode = SfMode::Idle;
  Vec3 offset;
  Color tint;
  std::vector<std::string> items;
  std::vector<SfSlot> slots;
  std::vector<Ref<SfLink>> links;
  AnimationCurve curve;
  std::string findAtAwake;  // a path Awake looks up in the scene

  // What the fields held when Awake ran.
  bool objAtAwake = false;
  bool linkAtAwake = false;
  int valueAtAwake = -1;
  bool foundAtAwake = false;
  void Awake() override {
    if (!findAtAwake.empty()) foundAtAwake = gameObject()->scene()->FindIncludingInactive(findAtAwake) != nullptr;
    objAtAwake = static_cast<bool>(obj);
    linkAtAwake = static_cast<bool>(link);
    valueAtAwake = value;
    HookLog().push_back(name() + ".Awake");
  }
  void Start() override { HookLog().push_back(name() + ".Start"); }
};

class SfOther : public Behaviour {
  REFLECT(SfOther, Behaviour)
 public:
  int n = 0;
};

// A transform subclass, as a UI rect is.
class SfRect : public Transform {
  REFLECT(SfRect, Transform)
 public:
  SfRect() = default;
  Vec2 size;
};

// Not registered: copies cannot carry it.
class SfUnregistered : public Behaviour {};

struct LogCapture {
  LogCapture() {
    id = Log::AddListener([this](LogLevel l, const std::string& m) {
      if (l >= LogLevel::Warning) lines.push_back(m);
    });
  }
  ~LogCapture() { Log::RemoveListener(id); }
  bool Has(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  int id;
  std::vector<std::string> lines;
};

// A fresh content root per test, with a scene that is the current one.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HookLog().clear();
    Time::Reset();
    char tmpl[] = "/tmp/crudeworks-content-XXXXXX";
    root_ = mkdtemp(tmpl);
    Resources::SetContentRoot(root_);
    Scene::setCurrent(&scene);
  }
  void TearDown() override {
    Resources::SetContentRoot("");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Writes a file below the content root ("templates/Crate.json") and returns its path.
  std::string Write(const std::string& rel, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(root_) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
  std::string root_;
  Scene scene;
  LogCapture log;
};
