/*
 * Copies live objects and builds templates by name, then places the result and joins it to a
 * scene. A live copy is a round trip through JSON: the tree is numbered, written out with its
 * references turned into addresses or handle indices, and rebuilt by SceneBuilder. One RefTable
 * carries those references across, so numbering must come before writing, and writing before the
 * table's outside list goes to the builder. Copying one component's values into another uses the
 * same writer with nothing numbered.
 */
#include "platform/scene/Instantiate.h"

#include <set>
#include <unordered_map>

#include "platform/log/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneJson.h"

namespace {

// References met while writing a live tree: objects of the tree by their place in it ({"$node": n, ...}),
// everything else by handle ({"$external": i}).
struct RefTable {
  std::unordered_map<const Object*, Json> inside;
  std::vector<Ref<Object>> outside;
  std::unordered_map<const Object*, size_t> outsideIndex;

  Json Encode(const Object& target) {
    if (auto it = inside.find(&target); it != inside.end()) return it->second;
    // The size is taken before the append, so it is the new entry's index: the first outside
    // target gets 0, another gets 1, and the first one met again still gets 0.
    auto [it, added] = outsideIndex.try_emplace(&target, outside.size());
    if (added) outside.emplace_back(const_cast<Object*>(&target));
    Json j = Json::object();
    j["$external"] = it->second;
    return j;
  }
};

class CopyWriteContext : public SceneJsonContext {
 public:
  explicit CopyWriteContext(RefTable& table) : SceneJsonContext(nullptr), table_(table) {}
  Json WriteReference(const Object& target) override { return table_.Encode(target); }

 private:
  RefTable& table_;
};

class CopyReadContext : public SceneJsonContext {
 public:
  CopyReadContext(const RefTable& table, Scene* scene) : SceneJsonContext(scene), table_(table) {}
  Object* ReadReference(const Json& value, std::string& why) override {
    if (value.is_object() && value.contains("$external")) {
      int i = -1;
      if (ReadInt(value["$external"], i) && i >= 0 && static_cast<size_t>(i) < table_.outside.size())
        if (Object* o = table_.outside[static_cast<size_t>(i)].get()) return o;
      why = "the original's target is gone";
      return nullptr;
    }
    return SceneJsonContext::ReadReference(value, why);
  }
  void Report(const std::string& problem) override {
    ++problems;
    Log::Warning("[SCENE] CopyComponentValues: {0}", problem);
  }

 private:
  const RefTable& table_;
};

bool IsRegistered(const Component& c) { return TypeOfObject(&c) != nullptr; }

void WarnUnregistered(const Component& c) {
  static std::set<std::string> warned;
  std::string name = ComponentTypeName(c);
  if (warned.insert(name).second)
    Log::Warning("[SCENE] Instantiate: {0} is not registered, so copies leave it out (first on '{1}')", name,
                 c.gameObject()->path());
}

// Numbers the tree in build order (depth first) and its components by their place in "components".
void Number(const GameObject& g, RefTable& table, int& counter) {
  // The walk must skip the same components and visit children in the same order as WriteLive, or
  // the addresses would name the wrong objects. A root with children A and B, where A has a child
  // C, gives root 0, A 1, C 2, B 3.
  int n = counter++;
  Json node = Json::object();
  node["$node"] = n;
  table.inside[&g] = node;
  int k = 0;
  for (auto& c : g.components()) {
    Json e = node;
    if (c.get() == g.transform()) {
      e["$transform"] = true;
      table.inside[c.get()] = e;
      // A registered transform is addressed by "$transform" but still takes a place in the
      // "components" array that WriteLive fills, so it counts. With a registered transform, an
      // unregistered component and a registered one, the last gets "$component" 1.
      if (IsRegistered(*c)) ++k;
      continue;
    }
    if (!IsRegistered(*c)) continue;
    e["$component"] = k++;
    table.inside[c.get()] = e;
  }
  for (auto& ch : g.children()) Number(*ch, table, counter);
}

Json WriteLive(const GameObject& g, CopyWriteContext& ctx) {
  Json n = Json::object();
  n["name"] = g.name;
  n["tag"] = g.tag;
  n["layer"] = g.layer;
  n["active"] = g.activeSelf();
  Transform* t = g.transform();
  n["position"] = ToJson(t->localPosition());
  n["rotation"] = ToJson(t->localRotation());  // the quaternion itself: no Euler round trip
  n["scale"] = ToJson(t->localScale());
  Json comps = Json::array();
  for (auto& c : g.components()) {
    const TypeInfo* type = TypeOfObject(c.get());
    if (!type) {
      // The transform is exempt from the warning because its pose has already been written above,
      // whether or not its type is registered.
      if (c.get() != t) WarnUnregistered(*c);
      continue;
    }
    Json e = Json::object();
    e["type"] = type->name;
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) e["enabled"] = b->enabled();
    Json fields = ObjectFieldsToJson(*c, ctx);
    for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
    comps.push_back(std::move(e));
  }
  n["components"] = std::move(comps);
  Json children = Json::array();
  for (auto& ch : g.children()) children.push_back(WriteLive(*ch, ctx));
  n["children"] = std::move(children);
  return n;
}

Scene* SceneFor(Transform* parent, Scene* fallback) {
  // The parent's scene wins over the fallback, since the copy is about to become that parent's
  // child.
  if (parent && parent->gameObject()->scene()) return parent->gameObject()->scene();
  return fallback;
}

// World pose given: converted to the parent's space before the copy joins it, so Awake sees the final pose.
GameObject* PlaceAndAttach(Scene& scene, GameObject* root, const Vec3* position, const Quat* rotation,
                           Transform* parent) {
  Transform* t = root->transform();
  // Position and rotation come as a pair, so testing one covers both. Under an unrotated, unscaled
  // parent at (10, 0, 0), a world position of (12, 0, 0) becomes the local (2, 0, 0). The scale is
  // left as built.
  if (position) {
    if (parent) {
      t->setLocalPosition(parent->InverseTransformPoint(*position));
      t->setLocalRotation((parent->rotation().inverse() * *rotation).normalized());
    } else {
      t->setLocalPosition(*position);
      t->setLocalRotation(*rotation);
    }
  }
  Ref<GameObject> ref(root);
  scene.Attach(root, parent);
  return ref.get();  // an Awake may have destroyed it
}

GameObject* FromTemplate(const std::string& name, const Vec3* position, const Quat* rotation, Transform* parent) {
  Scene* scene = SceneFor(parent, Scene::current());
  if (!scene) {
    Log::Error("[SCENE] Instantiate: no scene to create '{0}' in", name);
    return nullptr;
  }
  if (!Resources::TemplateExists(name)) {
    Log::Warning("[SCENE] Instantiate: unknown template '{0}' ({1})", name, Resources::TemplatePath(name));
    return nullptr;
  }
  SceneBuilder b(*scene, name + ".json");
  GameObject* root = b.BuildTemplate(name);
  b.Finish();
  if (!root) return nullptr;
  root->name += "(Clone)";
  return PlaceAndAttach(*scene, root, position, rotation, parent);
}

// Copies `original`; with `want`, also returns the copy's counterpart of that component.
GameObject* FromLive(GameObject* original, const Vec3* position, const Quat* rotation, Transform* parent,
                     const Component* want, Component** got) {
  if (!original) {
    Log::Warning("[SCENE] Instantiate: the original is null");
    return nullptr;
  }
  // Without a parent the copy goes to the original's own scene, not to the current one as a
  // template does.
  Scene* scene = SceneFor(parent, original->scene());
  if (!scene) return nullptr;
  RefTable table;
  int counter = 0;
  Number(*original, table, counter);
  CopyWriteContext wctx(table);
  Json node = WriteLive(*original, wctx);
  SceneBuilder b(*scene, "copy of " + original->path());
  b.SetExternals(table.outside);
  GameObject* root = b.Build(node);
  b.Finish();
  if (!root) return nullptr;
  root->name = original->name + "(Clone)";
  // A given pose is applied later by PlaceAndAttach, and a parent without a pose keeps the local
  // pose WriteLive wrote. With neither, the world pose has to replace the local one: an original
  // at local (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0) is copied to (6, 0, 0).
  if (!position && !parent) {
    // A copy at the root keeps the original's place in the world.
    Transform* src = original->transform();
    root->transform()->setLocalPosition(src->position());
    root->transform()->setLocalRotation(src->rotation());
    root->transform()->setLocalScale(src->lossyScale());
  }
  // Looked up before the attach and held by a Ref, because an Awake run by the attach may destroy
  // the component. It stays null when the wanted component is unregistered and not the transform,
  // as Number gave it no address.
  Ref<Component> match;
  if (want) {
    auto it = table.inside.find(want);
    if (it != table.inside.end()) {
      const Json& e = it->second;
      // The transform has no "$component" number, so -1 stands for it.
      int comp = e.contains("$transform") ? -1 : e["$component"].get<int>();
      match = dynamic_cast<Component*>(b.Built(static_cast<size_t>(e["$node"].get<int>()), comp));
    }
  }
  GameObject* copy = PlaceAndAttach(*scene, root, position, rotation, parent);
  if (got) *got = copy ? match.get() : nullptr;
  return copy;
}
}  // namespace

GameObject* Instantiate(const TemplateRef& source, Transform* parent) {
  // A name takes precedence when the reference holds both a name and a live object.
  if (!source.name.empty()) return FromTemplate(source.name, nullptr, nullptr, parent);
  if (GameObject* live = source.live.get()) return FromLive(live, nullptr, nullptr, parent, nullptr, nullptr);
  Log::Warning("[SCENE] Instantiate: empty template reference");
  return nullptr;
}

GameObject* Instantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!source.name.empty()) return FromTemplate(source.name, &position, &rotation, parent);
  if (GameObject* live = source.live.get()) return FromLive(live, &position, &rotation, parent, nullptr, nullptr);
  Log::Warning("[SCENE] Instantiate: empty template reference");
  return nullptr;
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
  return FromLive(original, nullptr, nullptr, parent, nullptr, nullptr);
}

GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return FromLive(original, &position, &rotation, parent, nullptr, nullptr);
}

Component* InstantiateComponent(Component* original, Transform* parent) {
  // Checked here because gameObject() is read from the original before FromLive could test for
  // null.
  if (!original) {
    Log::Warning("[SCENE] Instantiate: the original is null");
    return nullptr;
  }
  // FromLive leaves this untouched when it gives up early, so it has to start as null.
  Component* got = nullptr;
  FromLive(original->gameObject(), nullptr, nullptr, parent, original, &got);
  return got;
}

Component* InstantiateComponent(Component* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!original) {
    Log::Warning("[SCENE] Instantiate: the original is null");
    return nullptr;
  }
  Component* got = nullptr;
  FromLive(original->gameObject(), &position, &rotation, parent, original, &got);
  return got;
}

// Copies field by field through JSON. Nothing is numbered in the table, so references are written
// as "$external" and the target ends up pointing at the same objects as the source, even those on
// the source's own game object. A field that cannot be assigned makes the result false, but the
// remaining fields are still copied.
bool CopyComponentValues(const Component& from, Component& to) {
  const TypeInfo* type = TypeOfObject(&from);
  if (!type || type != TypeOfObject(&to)) {
    Log::Warning("[SCENE] CopyComponentValues: {0} and {1} are not the same registered type", ComponentTypeName(from),
                 ComponentTypeName(to));
    return false;
  }
  if (&from == &to) return true;
  RefTable table;
  CopyWriteContext wctx(table);
  Json fields = ObjectFieldsToJson(from, wctx);
  CopyReadContext rctx(table, to.gameObject()->scene());
  bool ok = true;
  for (auto it = fields.begin(); it != fields.end(); ++it)
    if (!AssignObjectField(to, it.key(), it.value(), rctx)) ok = false;
  return ok;
}
