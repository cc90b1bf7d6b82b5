/*
 * Turns scene and template JSON into game objects, and writes a scene back out as JSON. Loading
 * has two stages: a depth-first build creates objects and components and queues their field values
 * as jobs, then Finish runs the jobs, so a field may refer to an object that comes later in the
 * file. Roots are built detached and join the scene only after Finish, so Awake sees fields
 * already set. A bad node, component or field is reported and skipped, while an unusable document,
 * too many objects or an empty result fails a scene load as a whole. The dump functions walk the
 * live tree and produce the same layout the loader reads.
 */
#include "platform/scene/SceneFile.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneJson.h"

namespace {
// Keys of an object; a template instance also takes "template" and "overrides".
bool IsNodeKey(const std::string& key) {
  static const char* const keys[] = {"name",     "tag",   "layer",      "active",  "position",
                                     "rotation", "scale", "components", "children"};
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}
bool IsInstanceKey(const std::string& key) { return IsNodeKey(key) || key == "template" || key == "overrides"; }

// "Props/Crate" gives "Crate"; a path without a slash comes back whole.
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// State shared by the build stage and Finish. The JSON passed to Build must stay alive until
// Finish has run, because the queued jobs point into it.
struct SceneBuilder::Impl {
  Scene& scene;
  std::string file;
  // Targets of {"$external": i}, by index. They are held as Ref, so one that has been destroyed
  // reads as null.
  std::vector<Ref<Object>> externals;
  // Roots built with `sceneRoot` set. They are not in the scene's own root list until the load
  // attaches them, so absolute paths are looked up here first.
  std::vector<GameObject*> sceneRoots;
  struct Node {
    Ref<GameObject> obj;
    std::vector<Ref<Component>> components;  // one per entry of "components" (null where it failed)
  };
  // One entry per plain object, parent before children, in build order. The position in this list
  // is the number that {"$node": n} refers to, so entries must not be removed or reordered.
  std::vector<Node> nodes;
  // Field assignments, run by Finish in this order. `single` set: `fields` is the value of that one field.
  struct Job {
    Ref<Component> component;
    // Points into the caller's document or one in keepAlive; not owned.
    const Json* fields;
    std::string single;
    std::string file;
  };
  std::vector<Job> jobs;
  std::vector<std::shared_ptr<const Json>> keepAlive;  // template documents the jobs point into
  // Templates being built right now, outermost first; used to detect a template that contains
  // itself and to limit nesting.
  std::vector<std::string> templateStack;
  std::vector<std::string> problems;  // the first kMaxProblemsShown
  size_t problemCount = 0;            // all of them
  // Set at the first object refused for the limit. It also keeps that problem from being reported
  // again for the objects after it.
  bool tooManyObjects = false;
  int depth = 0;  // objects being built above the current one, across template instances

  Impl(Scene& s, std::string f) : scene(s), file(std::move(f)) {}

  // Logged and kept up to the cap; past it only counted (Finish says how many more there were).
  void Report(const std::string& where, const std::string& path, const std::string& what) {
    if (++problemCount > kMaxProblemsShown) return;
    std::string line = "[SCENE] " + where + ": " + (path.empty() ? "" : path + ": ") + what;
    Log::Warning("{0}", line);
    problems.push_back(line);
  }

  // Adds its line directly instead of through Report, which would count it as one more problem and
  // drop it. The list can therefore hold one line more than the cap.
  void ReportHidden() {
    if (problemCount <= kMaxProblemsShown) return;
    std::string line = "[SCENE] " + file + ": " + std::to_string(problemCount - kMaxProblemsShown) +
                       " more problems like these, not shown";
    Log::Warning("{0}", line);
    problems.push_back(line);
  }

  // Resolves a path that starts at a root. "/Level/Door/Handle" looks for a root "Level" and then
  // its child "Door/Handle". Roots may share a name, so the search goes on to the next one when
  // the first match has no such child.
  GameObject* FindAbsolute(const std::string& path) const {
    std::string p = path;
    while (!p.empty() && p[0] == '/') p.erase(0, 1);
    if (p.empty()) return nullptr;
    size_t slash = p.find('/');
    // Without a slash this takes the whole string, since substr accepts npos as a length.
    std::string first = p.substr(0, slash);
    for (GameObject* r : sceneRoots) {
      if (r->name != first) continue;
      GameObject* g = slash == std::string::npos ? r : r->FindChild(p.substr(slash + 1));
      if (g) return g;
    }
    // Nothing in this build matches, so the path may mean an object that was in the scene before
    // the load.
    return scene.FindIncludingInactive("/" + p);
  }

  // Applies the properties present in `node` in file order and leaves the rest alone, so it also
  // serves to lay an instance's values or an override over what a template set. A value of the
  // wrong kind is reported and the old one stays. Keys it does not handle are passed over here;
  // CheckKeys reports the unknown ones.
  void ApplyObjectProps(GameObject* g, const Json& node, const std::string& where) {
    std::string path = g->path();
    auto bad = [&](const char* key, const char* expected, const Json& v) {
      Report(where, path, std::string("'") + key + "': expected " + expected + ", got " + JsonKindName(v));
    };
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = it.value();
      if (k == "name") {
        if (v.is_string()) {
          g->name = v.get<std::string>();
          // The path includes the name, so it is taken again for problems reported after the
          // rename.
          path = g->path();
        } else {
          bad("name", "a string", v);
        }
      } else if (k == "tag") {
        if (v.is_string())
          g->tag = v.get<std::string>();
        else
          bad("tag", "a string", v);
      } else if (k == "layer") {
        int layer;
        if (ReadInt(v, layer))
          g->layer = layer;
        else
          bad("layer", "an integer", v);
      } else if (k == "active") {
        if (v.is_boolean())
          g->SetActive(v.get<bool>());
        else
          bad("active", "true or false", v);
      } else if (k == "position") {
        // Read into a local copy first, so a value that cannot be read leaves the transform
        // unchanged. Rotation and scale work the same way.
        Vec3 p = g->transform()->localPosition();
        if (ReadVec3(v, p))
          g->transform()->setLocalPosition(p);
        else
          bad("position", "[x, y, z]", v);
      } else if (k == "rotation") {
        Quat q = g->transform()->localRotation();
        if (ReadQuat(v, q))
          g->transform()->setLocalRotation(q);
        else
          bad("rotation", "Euler angles [x, y, z]", v);
      } else if (k == "scale") {
        Vec3 s = g->transform()->localScale();
        if (ReadVec3(v, s))
          g->transform()->setLocalScale(s);
        else
          bad("scale", "[x, y, z]", v);
      }
    }
  }

  // Only reports; a node with unknown keys is still built from the keys that are known.
  void CheckKeys(const Json& node, bool instance, const std::string& where, const std::string& path) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (!(instance ? IsInstanceKey(it.key()) : IsNodeKey(it.key()))) Report(where, path, "unknown key '" + it.key() + "'");
    }
  }

  // Adds the component at once but queues its fields for Finish. Returns null after reporting when
  // the entry cannot be used, and the caller still records that null.
  Component* BuildComponent(GameObject* g, const Json& entry, const std::string& where) {
    if (!entry.is_object()) {
      Report(where, g->path(), "a component must be an object, got " + JsonKindName(entry));
      return nullptr;
    }
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string()) {
      Report(where, g->path(), "component without \"type\"");
      return nullptr;
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* t = TypeRegistry::Get().Find(typeName);
    if (!t) {
      Report(where, g->path(), "unknown type '" + typeName + "'");
      return nullptr;
    }
    if (!t->isComponent) {
      Report(where, g->path(), "'" + typeName + "' is not a component type");
      return nullptr;
    }
    Component* c = nullptr;
    // The object's own transform is used, so a "Transform" entry sets fields on it rather than
    // adding a second one.
    if (typeName == "Transform")
      c = g->transform();
    else if (t->addTo)
      c = t->addTo(*g);
    // Null either because the type has no addTo or because addTo returned nothing.
    if (!c) {
      Report(where, g->path(), "'" + typeName + "' cannot be added (abstract or without a default constructor)");
      return nullptr;
    }
    // The entire entry is queued with an empty `single`, so AssignFields goes through its members
    // and leaves out "type".
    jobs.push_back({c, &entry, "", where});
    return c;
  }

  GameObject* BuildNode(const Json& node, Transform* parent, const std::string& where, const std::string& defaultName) {
    std::string parentPath = parent ? parent->gameObject()->path() : "";
    if (!node.is_object()) {
      Report(where, parentPath, "an object must be a JSON object, got " + JsonKindName(node));
      return nullptr;
    }
    if (node.contains("template")) return BuildInstance(node, parent, where);
    // Depth starts at 0 for a root. With a limit of 3, a root, its child and its grandchild would
    // be built at depths 0, 1 and 2, and the next level down would be skipped.
    if (depth >= kMaxSceneDepth) {
      Report(where, parentPath,
             "objects nested deeper than " + std::to_string(kMaxSceneDepth) + " levels (templates included); skipped");
      return nullptr;
    }
    ++depth;
    GameObject* g = BuildPlainNode(node, parent, where, defaultName);
    --depth;
    return g;
  }

  GameObject* BuildPlainNode(const Json& node, Transform* parent, const std::string& where,
                             const std::string& defaultName) {
    // Entries are never taken out of `nodes`, so once the limit is reached every later object of
    // this builder is refused too.
    if (nodes.size() >= kMaxSceneObjects) {
      if (!tooManyObjects)
        Report(where, parent ? parent->gameObject()->path() : "",
               "more than " + std::to_string(kMaxSceneObjects) + " objects (templates included)");
      tooManyObjects = true;
      return nullptr;
    }
    std::string name = defaultName;
    // A "name" that is not a string keeps the default here and is reported by ApplyObjectProps.
    if (auto it = node.find("name"); it != node.end() && it->is_string()) name = it->get<std::string>();
    // An object without a parent is created detached, so it and the children built under it get no
    // callbacks before the root is attached.
    GameObject* g = parent ? scene.CreateGameObject(name, parent) : scene.CreateGameObject(name, nullptr, false);
    // Kept as an index, not a reference: building the children appends to `nodes`, which can move
    // its entries.
    size_t index = nodes.size();
    nodes.push_back({g, {}});
    CheckKeys(node, false, where, g->path());
    ApplyObjectProps(g, node, where);
    BuildContents(g, node, where, index);
    return g;
  }

  // The largest size_t, so the test `index < nodes.size()` in BuildContents fails and no
  // components are recorded.
  static constexpr size_t kNotANode = static_cast<size_t>(-1);

  // "components" and "children" of a node (plain or instance); `index` is the node's entry, if it has one.
  void BuildContents(GameObject* g, const Json& node, const std::string& where, size_t index) {
    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array()) {
        Report(where, g->path(), "'components' must be a list");
      } else {
        for (auto& entry : *it) {
          Component* c = BuildComponent(g, entry, where);
          // A failed component is stored as null to keep the numbering. If the second of three
          // entries fails, {"$component": 2} still means the third.
          if (index < nodes.size()) nodes[index].components.push_back(c);
        }
      }
    }
    if (auto it = node.find("children"); it != node.end()) {
      if (!it->is_array()) {
        Report(where, g->path(), "'children' must be a list");
      } else {
        for (auto& child : *it) BuildNode(child, g->transform(), where, "GameObject");
      }
    }
  }

  // Builds a template's root object from its document, or reports and returns null. The same
  // template may appear many times side by side; only one that is still on the stack is refused.
  // If A holds B and B holds A, the stack is [A, B] when A comes up again.
  GameObject* BuildTemplateRoot(const std::string& name, Transform* parent, const std::string& where,
                                const std::string& path) {
    if (std::find(templateStack.begin(), templateStack.end(), name) != templateStack.end()) {
      Report(where, path, "template '" + name + "' contains itself");
      return nullptr;
    }
    // A chain of templates that are each only an instance of the next builds no object to count.
    if (templateStack.size() >= static_cast<size_t>(kMaxSceneDepth)) {
      Report(where, path, "templates nested deeper than " + std::to_string(kMaxSceneDepth) + " levels; skipped");
      return nullptr;
    }
    auto doc = Resources::TemplateJson(name);
    if (!doc) {
      Report(where, path, "unknown template '" + name + "' (" + Resources::TemplatePath(name) + ")");
      return nullptr;
    }
    keepAlive.push_back(doc);
    templateStack.push_back(name);
    // Problems inside the template are reported under its own file name. For "Props/Crate" that is
    // "Props/Crate.json", and a root without a name is called "Crate".
    GameObject* root = BuildNode(*doc, parent, name + ".json", BaseName(name));
    templateStack.pop_back();
    return root;
  }

  // Layers an instance over its template: first the template's own content, then the instance's
  // properties, components and children, then the overrides. The order matters, since later values
  // replace earlier ones and an override can also reach a child that the instance added.
  GameObject* BuildInstance(const Json& node, Transform* parent, const std::string& where) {
    std::string parentPath = parent ? parent->gameObject()->path() : "";
    const Json& t = node["template"];
    if (!t.is_string()) {
      Report(where, parentPath, "'template' must be a template name, got " + JsonKindName(t));
      return nullptr;
    }
    std::string name = t.get<std::string>();
    // The prefix is optional and nine characters long: "template:Props/Crate" and "Props/Crate"
    // name the same template.
    if (name.rfind("template:", 0) == 0) name = name.substr(9);
    GameObject* root = BuildTemplateRoot(name, parent, where, parentPath);
    if (!root) return nullptr;
    CheckKeys(node, true, where, root->path());
    ApplyObjectProps(root, node, where);
    BuildContents(root, node, where, kNotANode);  // the root's node entry belongs to the template's own list
    if (auto it = node.find("overrides"); it != node.end()) ApplyOverrides(root, *it, where, name);
    return root;
  }

  // "Path/To/Child#Type.field": value, "Path#Type": {fields}, "Path#GameObject.active": false.
  void ApplyOverrides(GameObject* root, const Json& overrides, const std::string& where, const std::string& tmpl) {
    if (!overrides.is_object()) {
      Report(where, root->path(), "'overrides' must be an object of \"Path#Type.field\": value");
      return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string& key = it.key();
      const Json& value = it.value();
      // Split at the last '#', so an object name in the path may contain one.
      size_t hash = key.rfind('#');
      if (hash == std::string::npos) {
        Report(where, root->path(), "override '" + key + "' needs the form \"Path#Type.field\"");
        continue;
      }
      std::string path = key.substr(0, hash);
      std::string rest = key.substr(hash + 1);
      // "Arm/Hand#Light.range" gives path "Arm/Hand", type "Light" and field "range".
      // "Arm/Hand#Light" has no dot, so the field stays empty and the value must be an object of
      // fields.
      size_t dot = rest.find('.');
      std::string type = rest.substr(0, dot);
      std::string field = dot == std::string::npos ? "" : rest.substr(dot + 1);
      // An empty path, as in "#Light.range", means the root of the instance.
      GameObject* target = path.empty() ? root : root->FindChild(path);
      if (!target) {
        Report(where, root->path(), "override '" + key + "': no object '" + path + "' in template '" + tmpl + "'");
        continue;
      }
      // Object properties are not component fields, so they are applied at once instead of being
      // queued. A single field is wrapped in an object with one key so that both forms take the
      // same route.
      if (type == "GameObject") {
        Json props = Json::object();
        if (field.empty()) {
          if (!value.is_object()) {
            Report(where, target->path(), "override '" + key + "' needs an object of properties");
            continue;
          }
          props = value;
        } else {
          props[field] = value;
        }
        // All keys are checked before anything is applied, so one wrong key rejects the whole
        // override rather than leaving half of it in place.
        bool ok = true;
        for (auto p = props.begin(); p != props.end(); ++p)
          if (p.key() == "components" || p.key() == "children" || !IsNodeKey(p.key())) {
            Report(where, target->path(), "override '" + key + "': '" + p.key() + "' is not an object property");
            ok = false;
          }
        if (ok) ApplyObjectProps(target, props, where);
        continue;
      }
      Component* c = FindComponentByTypeName(*target, type);
      if (!c) {
        Report(where, target->path(), "override '" + key + "': no " + type + " on this object");
        continue;
      }
      if (field.empty() && !value.is_object()) {
        Report(where, target->path(), "override '" + key + "' needs an object of fields");
        continue;
      }
      // Queued after the jobs of the template and of the instance's own components, so the
      // override has the last word. With nested templates the inner instance queues first and the
      // outer one wins.
      jobs.push_back({c, &value, field, where});
    }
  }

  // Resolves a reference written as an object: {"$external": i} for a target outside the build, or
  // {"$node": n}, optionally with "$transform" or "$component". On failure it returns null and
  // puts the reason in `why`.
  Object* FromEncoding(const Json& v, std::string& why) const {
    if (auto it = v.find("$external"); it != v.end()) {
      int i = -1;
      if (!ReadInt(*it, i) || i < 0 || static_cast<size_t>(i) >= externals.size()) {
        why = "bad external reference " + v.dump();
        return nullptr;
      }
      Object* o = externals[static_cast<size_t>(i)].get();
      if (!o) why = "the original's target is gone";
      return o;
    }
    auto nodeIt = v.find("$node");
    int n = -1;
    if (nodeIt == v.end() || !ReadInt(*nodeIt, n) || n < 0 || static_cast<size_t>(n) >= nodes.size()) {
      why = "bad reference " + v.dump();
      return nullptr;
    }
    // Codes understood by Built: -2 is the object itself, -1 its transform, 0 and up an entry of
    // its components. -3 marks a "$component" that is not an integer and matches nothing.
    // {"$node": 4, "$component": 1} becomes Built(4, 1).
    int comp = -2;
    if (v.contains("$transform")) comp = -1;
    if (auto c = v.find("$component"); c != v.end() && !ReadInt(*c, comp)) comp = -3;
    Object* o = Built(static_cast<size_t>(n), comp);
    if (!o) why = "reference " + v.dump() + " did not survive the copy";
    return o;
  }

  // Null when the index is out of range, the component failed to build, or the target has been
  // destroyed since.
  Object* Built(size_t index, int component) const {
    if (index >= nodes.size()) return nullptr;
    const Node& nd = nodes[index];
    GameObject* g = nd.obj.get();
    if (!g) return nullptr;
    if (component == -2) return g;
    if (component == -1) return g->transform();
    if (component < 0 || static_cast<size_t>(component) >= nd.components.size()) return nullptr;
    return nd.components[static_cast<size_t>(component)].get();
  }

  // Field values of one component: references resolve from the component's object.
  class Context : public SceneJsonContext {
   public:
    Context(Impl& b, GameObject* holder, const std::string& file)
        : SceneJsonContext(&b.scene), b_(b), holder_(holder), file_(file) {
      reportUnknownMembers = true;
    }
    Object* ReadReference(const Json& value, std::string& why) override {
      // The object form is the builder's own encoding; other kinds of value are left to the base
      // class.
      if (value.is_object()) return b_.FromEncoding(value, why);
      return SceneJsonContext::ReadReference(value, why);
    }
    GameObject* FindObject(const std::string& path, const std::string& text, std::string& why) override {
      // A leading slash starts from the roots; otherwise the path is relative to the object that
      // holds the component.
      GameObject* g = (!path.empty() && path[0] == '/') ? b_.FindAbsolute(path) : holder_->FindChild(path);
      if (!g) why = "unresolved reference \"" + text + "\"";
      return g;
    }
    void Report(const std::string& problem) override {
      ++problems;
      b_.Report(file_, holder_->path(), problem);
    }

   private:
    Impl& b_;
    GameObject* holder_;
    // A reference into the job, which must outlive the context. AssignFields keeps its jobs in a
    // local list for that reason.
    const std::string& file_;
  };

  // Sets one member of a component entry; "enabled" is the behaviour's flag.
  static void AssignMember(Component& c, const std::string& key, const Json& value, Context& ctx) {
    // Handled before the reflected fields and set through setEnabled. The branch returns even
    // after a bad value, so "enabled" never reaches AssignObjectField.
    if (key == "enabled") {
      auto* b = dynamic_cast<Behaviour*>(&c);
      if (!b)
        ctx.Report("'enabled' on " + ComponentTypeName(c) + ", which is not a behaviour");
      else if (!value.is_boolean())
        ctx.Report("'enabled': expected true or false, got " + JsonKindName(value));
      else
        b->setEnabled(value.get<bool>());
      return;
    }
    AssignObjectField(c, key, value, ctx);
  }

  // To be called once all nodes are built. The summary comes last because assigning fields can
  // itself report problems.
  void Finish() {
    AssignFields();
    ReportHidden();
  }

  void AssignFields() {
    // Taken out of the member first, so that calling Finish again does not assign the same values
    // twice.
    auto pending = std::move(jobs);
    jobs.clear();
    for (auto& job : pending) {
      Component* c = job.component.get();
      // The component was destroyed after its job was queued; there is nothing left to assign.
      if (!c) continue;
      Context ctx(*this, c->gameObject(), job.file);
      if (!job.single.empty()) {
        AssignMember(*c, job.single, *job.fields, ctx);
        continue;
      }
      for (auto it = job.fields->begin(); it != job.fields->end(); ++it)
        if (it.key() != "type") AssignMember(*c, it.key(), it.value(), ctx);
    }
  }
};

SceneBuilder::SceneBuilder(Scene& scene, std::string file) : impl_(std::make_unique<Impl>(scene, std::move(file))) {}
SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::SetExternals(std::vector<Ref<Object>> externals) { impl_->externals = std::move(externals); }

GameObject* SceneBuilder::Build(const Json& node, bool sceneRoot) {
  GameObject* g = impl_->BuildNode(node, nullptr, impl_->file, "GameObject");
  // Only roots of a scene are registered. References are resolved in Finish, so a root may refer
  // by absolute path to one built after it.
  if (g && sceneRoot) impl_->sceneRoots.push_back(g);
  return g;
}

// The root is not added to sceneRoots, so an absolute path inside a template is looked up in the
// live scene.
GameObject* SceneBuilder::BuildTemplate(const std::string& name) {
  return impl_->BuildTemplateRoot(name, nullptr, impl_->file, "");
}

void SceneBuilder::Finish() { impl_->Finish(); }

Object* SceneBuilder::Built(size_t index, int component) const { return impl_->Built(index, component); }
const std::vector<std::string>& SceneBuilder::problems() const { return impl_->problems; }
size_t SceneBuilder::problemCount() const { return impl_->problemCount; }
bool SceneBuilder::tooManyObjects() const { return impl_->tooManyObjects; }

// --- loading -------------------------------------------------------------------------------------------

namespace {
// The objects a scene file spells out (roots and their children; a template instance counts as one, its
// template's own objects are counted by the builder), up to one past `limit`.
size_t CountObjects(const std::vector<const Json*>& roots, size_t limit) {
  // An explicit stack instead of recursion, so a deeply nested file does not use up the call
  // stack. With a limit of 3 and ten objects the count stops at 4, which is enough to refuse the
  // file.
  std::vector<const Json*> open(roots.begin(), roots.end());
  size_t count = 0;
  while (!open.empty() && count <= limit) {
    const Json* node = open.back();
    open.pop_back();
    // An entry that is not an object builds nothing, so it does not count.
    if (!node->is_object()) continue;
    ++count;
    if (auto it = node->find("children"); it != node->end() && it->is_array())
      for (auto& child : *it) open.push_back(&child);
  }
  return count;
}

// Shared by file and text loading. `doc` is empty when parsing failed and `err` then says why.
// `problems` may be null. On false, no object from the document has joined the scene.
bool LoadSceneDocument(Scene& scene, const std::optional<Json>& doc, const std::string& err, const std::string& file,
                       std::vector<std::string>* problems) {
  auto fail = [&](const std::string& what) {
    Log::Error("[SCENE] {0}: {1}", file, what);
    if (problems) problems->push_back("[SCENE] " + file + ": " + what);
    return false;
  };
  if (!doc) return fail(err);
  // Three shapes are accepted: {"objects": [...]}, a bare list of objects, or one object that is
  // itself the only root. The pointers lead into `doc`.
  std::vector<const Json*> roots;
  if (doc->is_object() && doc->contains("objects")) {
    const Json& list = (*doc)["objects"];
    if (!list.is_array()) return fail("'objects' must be a list");
    for (auto& r : list) roots.push_back(&r);
  } else if (doc->is_array()) {
    for (auto& r : *doc) roots.push_back(&r);
  } else if (doc->is_object()) {
    roots.push_back(&*doc);
  } else {
    return fail("a scene file holds an object or {\"objects\": [...]}");
  }
  // Refused as a whole, before anything is built: a level cut off at some object would play as another level.
  if (CountObjects(roots, kMaxSceneObjects) > kMaxSceneObjects)
    return fail("more than " + std::to_string(kMaxSceneObjects) + " objects (templates included)");
  SceneBuilder b(scene, file);
  std::vector<GameObject*> built;
  for (const Json* r : roots) {
    if (b.tooManyObjects()) break;
    if (GameObject* g = b.Build(*r, true)) built.push_back(g);
  }
  // The templates' own objects can still take a load past the limit.
  if (b.tooManyObjects()) {
    // These objects are still detached. Finish is skipped, so their queued fields are never
    // assigned.
    for (GameObject* g : built) scene.DestroyImmediate(g);
    return fail("more than " + std::to_string(kMaxSceneObjects) + " objects (templates included)");
  }
  // Must come before AttachRoots: Awake runs once the roots are live and would otherwise see
  // default field values.
  b.Finish();
  if (problems) problems->insert(problems->end(), b.problems().begin(), b.problems().end());
  if (built.empty()) return fail("no object could be built from it; a level needs at least one");
  // Every root joins the scene before any of them wakes, so Awake can find the others by path.
  std::vector<Ref<GameObject>> refs(built.begin(), built.end());
  // The flags from the file, in the order of `refs`. All roots are switched off for the attach and
  // get their own flag back below, so one saved as inactive stays inactive.
  std::vector<bool> active;
  for (GameObject* g : built) {
    active.push_back(g->activeSelf());
    g->SetActive(false);
  }
  scene.AttachRoots(built);
  // Waking one root can run code that destroys another, so each is reached through its Ref and
  // skipped when gone.
  for (size_t i = 0; i < refs.size(); ++i)
    if (GameObject* g = refs[i].get()) g->SetActive(active[i]);
  Log::Info("[SCENE] {0}: {1} root objects, {2} problems", file, built.size(), b.problemCount());
  return true;
}
}  // namespace

// Returns false if the file cannot be read or parsed, or the load fails. Messages show only the
// last part of the path.
bool LoadSceneFile(Scene& scene, const std::string& path, std::vector<std::string>* problems) {
  std::string err;
  auto doc = ParseJsonFile(path, &err);
  return LoadSceneDocument(scene, doc, err, BaseName(path), problems);
}

// `file` is only the label used in messages; nothing is opened.
bool LoadSceneText(Scene& scene, const std::string& text, const std::string& file, std::vector<std::string>* problems) {
  std::string err;
  auto doc = ParseJson(text, &err);
  return LoadSceneDocument(scene, doc, err, file, problems);
}

// Builds a template, assigns its fields and only then attaches it under `parent`, or at the scene
// root when that is null. Finish runs even when no root was built, so the problem list is complete
// before null is returned.
GameObject* LoadTemplate(Scene& scene, const std::string& name, Transform* parent, std::vector<std::string>* problems) {
  SceneBuilder b(scene, name + ".json");
  GameObject* root = b.BuildTemplate(name);
  b.Finish();
  if (problems) problems->insert(problems->end(), b.problems().begin(), b.problems().end());
  if (!root) return nullptr;
  // Attaching runs Awake and OnEnable, which may destroy the object; the caller then gets null
  // instead of a dangling pointer.
  Ref<GameObject> ref(root);
  scene.Attach(root, parent);
  return ref.get();
}

// --- dumps ---------------------------------------------------------------------------------------------

nlohmann::ordered_json DumpObject(const GameObject& g) {
  SceneJsonContext ctx(g.scene());
  Json n = Json::object();
  n["name"] = g.name;
  n["tag"] = g.tag;
  n["layer"] = g.layer;
  n["active"] = g.activeSelf();
  Transform* t = g.transform();
  n["position"] = ToJson(t->localPosition());
  n["rotation"] = EulerToJson(t->localRotation());
  n["scale"] = ToJson(t->localScale());
  Json comps = Json::array();
  for (auto& c : g.components()) {
    // A transform without type information is left out; its position, rotation and scale are
    // already written above.
    if (c.get() == t && !TypeOfObject(c.get())) continue;
    Json e = Json::object();
    e["type"] = ComponentTypeName(*c);
    // Written for behaviours only, since AssignMember reports "enabled" on other components as a
    // problem.
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) e["enabled"] = b->enabled();
    Json fields = ObjectFieldsToJson(*c, ctx);
    // Fields sit directly beside "type" in the entry, the flat form that AssignFields walks
    // through.
    for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
    comps.push_back(std::move(e));
  }
  n["components"] = std::move(comps);
  Json children = Json::array();
  for (auto& ch : g.children()) children.push_back(DumpObject(*ch));
  n["children"] = std::move(children);
  return n;
}

// Covers the scene's roots and everything below them; detached objects are not among the roots and
// do not appear. The loader takes "objects" as the list of roots and does not read "scene".
nlohmann::ordered_json DumpScene(const Scene& scene) {
  Json out = Json::object();
  out["scene"] = scene.name();
  Json objects = Json::array();
  for (auto& r : scene.roots()) objects.push_back(DumpObject(*r));
  out["objects"] = std::move(objects);
  return out;
}
