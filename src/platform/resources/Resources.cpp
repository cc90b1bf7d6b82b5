/*
 * Loads assets and templates from JSON files below a content folder and keeps them in one
 * process-wide cache. An asset passes from its name to a file, to a registered type, to a new
 * object whose fields are then assigned from the JSON. Fields that name other assets come back
 * into Resources::Load through the context, so one load can pull in a whole graph. Choose the
 * content root before loading, because changing it empties the lookup tables.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/log/Log.h"
#include "platform/reflect/TypeRegistry.h"

namespace fs = std::filesystem;

namespace {
// `assets` holds plain pointers into `owned`, so clearing the map forgets names without destroying
// objects.
struct Cache {
  std::string root;  // empty: the default
  std::map<std::string, Asset*> assets;
  std::vector<std::unique_ptr<Asset>> owned;  // every asset ever loaded; never freed during the run
  std::map<std::string, std::shared_ptr<const Json>> templates;  // null: the file failed to parse
};
// Never destroyed: assets are engine objects and must not outlive the object table at exit.
Cache& C() {
  static Cache* c = new Cache;
  return *c;
}

// Assets name other assets ("product:"), templates and sprites; scene references mean nothing here.
class AssetFileContext : public ContentJsonContext {
 public:
  explicit AssetFileContext(std::string file) : file_(std::move(file)) { reportUnknownMembers = true; }
  Object* ReadReference(const Json& value, std::string& why) override {
    if (value.is_string() && value.get_ref<const std::string&>().rfind("ref:", 0) == 0) {
      why = "scene references are not allowed in assets";
      return nullptr;
    }
    return ContentJsonContext::ReadReference(value, why);
  }
  void Report(const std::string& problem) override {
    // Counting goes on past the limit while logging stops, which gives ReportHidden its remainder;
    // call that once all fields are assigned.
    if (++problems <= static_cast<int>(kMaxProblemsShown)) Log::Warning("[RESOURCES] {0}: {1}", file_, problem);
  }
  void ReportHidden() const {
    if (problems > static_cast<int>(kMaxProblemsShown))
      Log::Warning("[RESOURCES] {0}: {1} more problems like these, not shown", file_,
                   problems - static_cast<int>(kMaxProblemsShown));
  }

 private:
  std::string file_;
};
}  // namespace

// Resolves "product:" strings by loading the asset they name: "product:ore/iron" loads "ore/iron",
// 8 being the length of the prefix. On failure it returns null and puts the reason in `why`.
Object* ContentJsonContext::ReadReference(const Json& value, std::string& why) {
  if (!value.is_string()) {
    why = "expected a reference, got " + JsonKindName(value);
    return nullptr;
  }
  const std::string& s = value.get_ref<const std::string&>();
  if (s.rfind("product:", 0) == 0) {
    std::string name = s.substr(8);
    Asset* a = Resources::Load(name);
    if (!a) why = "unknown product '" + name + "'";
    return a;
  }
  why = "not a reference: " + JsonKindName(value);
  return nullptr;
}

bool ContentJsonContext::TemplateExists(const std::string& name, std::string& why) {
  if (Resources::TemplateExists(name)) return true;
  why = "unknown template '" + name + "' (" + Resources::TemplatePath(name) + ")";
  return false;
}

// A root set in code wins over the environment variable, and that over the built-in folder; an
// empty value counts as unset at both steps.
std::string Resources::ContentRoot() {
  if (!C().root.empty()) return C().root;
  if (const char* env = std::getenv("CRUDEWORKS_CONTENT"); env && *env) return env;
  return CRUDEWORKS_CONTENT_DIR;
}

// Assets handed out earlier stay valid because `owned` is kept, but loading the same name again
// creates a new object. An empty path goes back to the default.
void Resources::SetContentRoot(const std::string& path) {
  Cache& c = C();
  c.root = path;
  c.assets.clear();
  c.templates.clear();
}

bool Resources::IsSafeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  // Checks the name part by part: "ore/iron" passes, "../iron" and "ore//iron" do not. The `<=`
  // makes the empty part after a final slash count, so "ore/" is refused too.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string Resources::ResourcePath(const std::string& name) { return ContentRoot() + "/resources/" + name + ".json"; }
std::string Resources::TemplatePath(const std::string& name) { return ContentRoot() + "/templates/" + name + ".json"; }

// Returns the one shared object for a name, or null. Failures are not cached, so a later call
// reads the file again and repeats its warning; a missing file gives null without a warning. A bad
// field does not fail the load.
Asset* Resources::Load(const std::string& name) {
  Cache& c = C();
  if (auto it = c.assets.find(name); it != c.assets.end()) return it->second;
  if (!IsSafeName(name)) return nullptr;
  std::string path = ResourcePath(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return nullptr;
  std::string file = name + ".json";
  std::string err;
  auto j = ParseJsonFile(path, &err);
  if (!j) {
    Log::Warning("[RESOURCES] {0}: {1}", file, err);
    return nullptr;
  }
  if (!j->is_object()) {
    Log::Warning("[RESOURCES] {0}: an asset file holds one object", file);
    return nullptr;
  }
  auto typeIt = j->find("type");
  if (typeIt == j->end() || !typeIt->is_string()) {
    Log::Warning("[RESOURCES] {0}: missing \"type\"", file);
    return nullptr;
  }
  const std::string& typeName = typeIt->get_ref<const std::string&>();
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  if (!type || !type->isAsset || !type->createAsset) {
    Log::Warning("[RESOURCES] {0}: '{1}' is not an asset type that can be created", file, typeName);
    return nullptr;
  }
  std::unique_ptr<Asset> asset = type->createAsset();
  Asset* raw = asset.get();
  size_t slash = name.rfind('/');
  // The object is named by the last part only, "iron" for "ore/iron", while the cache uses the
  // full name.
  raw->name = slash == std::string::npos ? name : name.substr(slash + 1);
  c.owned.push_back(std::move(asset));
  // Cached before its fields are read, so assets that name each other resolve to the same objects.
  c.assets[name] = raw;
  AssetFileContext ctx(file);
  for (auto it = j->begin(); it != j->end(); ++it) {
    if (it.key() == "type") continue;
    // Can re-enter Load. If A names B and B names A, B receives the cached A while A's fields are
    // still being filled, so nothing here may rely on a referenced asset being complete.
    AssignObjectField(*raw, it.key(), it.value(), ctx);
  }
  ctx.ReportHidden();
  return raw;
}

std::vector<Asset*> Resources::LoadAll(const std::string& folder) {
  std::vector<Asset*> out;
  if (!folder.empty() && !IsSafeName(folder)) return out;
  fs::path base = fs::path(ContentRoot()) / "resources";
  fs::path dir = folder.empty() ? base : base / folder;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  std::vector<std::string> names;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    fs::path rel = fs::relative(it->path(), base, ec);
    if (ec) continue;
    // Turns the path into the name Load expects, "ore/iron.json" into "ore/iron" with forward
    // slashes, so both share cache entries.
    rel.replace_extension();
    names.push_back(rel.generic_string());
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  for (auto& n : names)
    if (Asset* a = Load(n)) out.push_back(a);
  return out;
}

std::shared_ptr<const Json> Resources::TemplateJson(const std::string& name) {
  Cache& c = C();
  if (auto it = c.templates.find(name); it != c.templates.end()) return it->second;
  if (!IsSafeName(name)) return nullptr;
  std::string path = TemplatePath(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return nullptr;
  std::string err;
  auto j = ParseJsonFile(path, &err);
  std::shared_ptr<const Json> result;
  if (!j)
    Log::Warning("[SCENE] {0}.json: {1}", name, err);
  else if (!j->is_object())
    Log::Warning("[SCENE] {0}.json: a template file holds one object", name);
  else
    result = std::make_shared<const Json>(std::move(*j));
  // A null result is cached as well, so a broken template warns once, whereas a missing file
  // returned earlier and is looked for again next time. Callers share ownership, so their JSON
  // outlives a cleared cache.
  c.templates[name] = result;
  return result;
}
