#include "platform/services/RemoteConfig.h"

#include <set>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/StaticState.h"

namespace {
struct ConfigState {
  Json values = Json::object();
  std::set<std::string> warned;  // keys already reported as unusable
};
ConfigState& S() {
  static ConfigState s;
  return s;
}

// The value under `key` when `read` accepts it; a value it cannot use says so once and gives the default.
template <class T, class ReadFn>
T Get(const std::string& key, T def, const char* kind, ReadFn read) {
  ConfigState& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  T out = def;
  if (read(*it, out)) return out;
  if (s.warned.insert(key).second)
    Log::Warning("Remote configuration \"{0}\": expected {1}, got {2}; using the default", key, kind,
                 JsonKindName(*it));
  return def;
}
}  // namespace

bool RemoteConfig::LoadFile(const std::string& path, std::string* error) {
  Clear();
  std::string text;
  if (!ReadTextFile(path, text, error)) return false;  // no remote values: every default applies
  LoadText(text, path);
  return true;
}

void RemoteConfig::LoadText(const std::string& text, const std::string& source) {
  Clear();
  std::string error;
  std::optional<Json> j = ParseJson(text, &error);
  if (!j || !j->is_object()) {
    Log::Warning("Remote configuration {0} is not a JSON object ({1}); using defaults", source,
                 j ? JsonKindName(*j) : error);
    return;
  }
  S().values = std::move(*j);
}

std::vector<std::string> RemoteConfig::Keys() {
  std::vector<std::string> keys;
  for (auto it = S().values.begin(); it != S().values.end(); ++it) keys.push_back(it.key());
  return keys;
}

void RemoteConfig::Clear() {
  S().values = Json::object();
  S().warned.clear();
}

void RemoteConfig::SetJson(const std::string& key, const std::string& jsonValue) {
  std::optional<Json> v = ParseJson(jsonValue);
  S().values[key] = v ? std::move(*v) : Json(jsonValue);  // a bare word is a string
  S().warned.erase(key);
}

int RemoteConfig::GetInt(const std::string& key, int def) {
  // An integer within the int range (an integral float such as 30.0 too); anything else is not used.
  return Get(key, def, "an integer", [](const Json& v, int& out) { return ReadInt(v, out); });
}

float RemoteConfig::GetFloat(const std::string& key, float def) {
  return Get(key, def, "a number", [](const Json& v, float& out) { return ReadFloat(v, out); });
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& def) {
  return Get(key, def, "a string", [](const Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  });
}

REGISTER_STATIC(RemoteConfig, StaticLifetime::Run, &RemoteConfig::Clear);
