#pragma once
// Scene and template files: JSON (comments allowed) turned into object trees. The format is described in
// docs/scene-files.md; in short:
//
//   { "name": "GasStation", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0, 0, 12], "rotation": [0, 90, 0], "scale": [1, 1, 1],          (local; Euler degrees)
//     "components": [ { "type": "GasStation", "enabled": true, "carPrefab": "template:CustomerCar",
//                       "amountCanvas": "ref:Sign/Canvas#ProductCapacityCanvas" } ],
//     "children": [ { "template": "Pump", "name": "Pump_1", "position": [3, 0, 0],
//                     "overrides": { "Nozzle#PumpGun.speed": 2, "#Pump": { "capacity": 4 } } } ] }
//
// References ("ref:PATH[#Type]") are relative to the object holding the component ("A/B", "./A", "../B",
// "" for the object itself) or absolute from the scene root ("/Root/A"). They are resolved after the whole
// file is built, so they may point forwards. Loading builds detached trees, assigns every field, then
// attaches: every Awake of a load runs after all fields are set, in hierarchy order; Start follows on the
// next frame. Every problem is logged as "[SCENE] file: Object/Path: what" and loading goes on.
#include <memory>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/scene/Scene.h"

// One load builds at most this many objects, template instances included; a file with more is refused as a
// whole. The level has a few thousand.
inline constexpr size_t kMaxSceneObjects = 500'000;

// Objects nest at most this deep in one load, template instances included; a deeper branch is reported and
// skipped. The level nests about 10 deep; building, paths and transforms recurse once per level.
inline constexpr int kMaxSceneDepth = 100;

// Loads a scene file into `scene`: one root object, or {"objects": [ ... ]} with several roots. False (and
// nothing loaded) when the file cannot be read or parsed, holds more than kMaxSceneObjects objects, or builds no
// object at all; value problems are logged and collected in `problems` (the first kMaxProblemsShown and a
// line counting the rest) without stopping the load.
bool LoadSceneFile(Scene& scene, const std::string& path, std::vector<std::string>* problems = nullptr);
// The same for a scene held in memory; `file` names it in reports.
bool LoadSceneText(Scene& scene, const std::string& text, const std::string& file,
                   std::vector<std::string>* problems = nullptr);
// Builds content/templates/<name>.json under `parent` (or as a root), keeping its name and local pose.
// Null when the template is missing or unreadable.
GameObject* LoadTemplate(Scene& scene, const std::string& name, Transform* parent = nullptr,
                         std::vector<std::string>* problems = nullptr);

// The live object tree in the scene-file form, with every registered field of every component; references
// are written "ref:/Path#Type", assets "product:Name". A dump loads back as a scene file.
nlohmann::ordered_json DumpScene(const Scene& scene);
nlohmann::ordered_json DumpObject(const GameObject& obj);

// The builder behind loading and Instantiate. Trees are built detached (no callbacks); Finish() assigns
// fields and resolves references; the caller attaches the roots.
class SceneBuilder {
 public:
  // `file` names the source in reports ("oil.scene.json").
  SceneBuilder(Scene& scene, std::string file);
  ~SceneBuilder();
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  // Targets of {"$external": i} references in live-object copies.
  void SetExternals(std::vector<Ref<Object>> externals);
  // One node (plain or template instance) as a detached root. A scene root can be named by absolute
  // references ("/Name/...") of the same build.
  GameObject* Build(const Json& node, bool sceneRoot = false);
  // content/templates/<name>.json as a detached root (null and a report when missing).
  GameObject* BuildTemplate(const std::string& name);
  // Assigns the fields of every component the builder made, in build order (template values first, then the
  // instance's overrides). Call once, after the last Build.
  void Finish();

  // The object built for node `index` (creation order, depth first); with `component` >= 0 the component
  // built for that entry of the node's "components" list, with -1 its transform.
  Object* Built(size_t index, int component = -2) const;
  // The problems logged (at most kMaxProblemsShown, then one line counting the rest, once Finish ran).
  const std::vector<std::string>& problems() const;
  // Every problem, logged or not.
  size_t problemCount() const;
  // The build reached kMaxSceneObjects and built nothing more.
  bool tooManyObjects() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
