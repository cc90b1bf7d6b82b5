/*
 * Holds one JSON object of setting values in memory and mirrors it to a file. PathFor chooses
 * where that file lives, Open loads it, the Get overloads check what they read, and the Set
 * overloads change the copy and have Write put the whole object on disk. Before Open has given a
 * path, or after Close, a Set still changes the values in memory but nothing is written.
 */
#include "platform/settings/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/store/DataDir.h"

namespace {
struct State {
  std::string path;
  Json values = Json::object();
  std::set<std::string> warned;  // keys whose damaged value has been reported
};
State& S() {
  static State s;
  return s;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The insert fails for a key already in the set, so a setting read every frame logs its damage
// once; Set and Close make the key reportable again.
void WarnOnce(const char* key, const Json& value, const std::string& what) {
  if (!S().warned.insert(key).second) return;
  Log::Warning("[SETTINGS] {0} in {1} is {2} ({3}); using the default", key, S().path, what, value.dump());
}

void Write() {
  State& s = S();
  if (s.path.empty()) return;
  std::filesystem::path file(s.path);
  if (file.has_parent_path() && !EnsureDir(file.parent_path().string())) return;
  // The temporary file sits beside the target, so the rename stays within one filesystem and
  // replaces the old file in one step.
  std::string tmp = s.path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << s.values.dump(2) << "\n";
    // Flushed before the test, since a full disk may show only when the buffered text is really
    // written. The enclosing scope then closes the file before it is renamed.
    out.flush();
    if (!out) {
      Log::Warning("[SETTINGS] cannot write {0}; the settings hold until the game ends", tmp);
      std::remove(tmp.c_str());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, s.path, ec);
  if (ec) {
    Log::Warning("[SETTINGS] cannot write {0}: {1}; the settings hold until the game ends", s.path, ec.message());
    std::remove(tmp.c_str());
  }
}
}  // namespace

std::string Settings::PathFor(const std::string& namedDataDir) {
  if (!namedDataDir.empty()) return namedDataDir + "/settings.json";
  std::string xdg = Env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask.
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/crudeworks/settings.json";
  std::string home = Env("HOME");
  if (!home.empty()) return home + "/.config/crudeworks/settings.json";
  return "./crudeworks-data/settings.json";
}

void Settings::Open(const std::string& path) {
  // Closing first matters for the early returns below: without it a missing or damaged file would
  // leave the previous file's values in force.
  Close();
  State& s = S();
  s.path = path;
  std::ifstream in(path);
  if (!in) return;  // no file yet: every default
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<Json> j = ParseJson(text.str(), &error);
  if (!j || !j->is_object()) {
    Log::Warning("[SETTINGS] {0} is damaged ({1}); every setting is at its default", path,
                 j ? std::string("not a JSON object") : error);
    return;
  }
  s.values = *j;
}

void Settings::Close() {
  State& s = S();
  s.path.clear();
  s.values = Json::object();
  s.warned.clear();
}

const std::string& Settings::path() { return S().path; }

// Only the key is known here, not the kind its setting wants, so a finite number or a boolean will
// do.
bool Settings::Has(const char* key) {
  const Json& v = S().values;
  auto it = v.find(key);
  if (it == v.end()) return false;
  return (it->is_number() && std::isfinite(it->get<double>())) || it->is_boolean();
}

float Settings::Get(const FloatSetting& s) {
  const Json& v = S().values;
  auto it = v.find(s.key);
  if (it == v.end()) return s.defaultValue;
  if (!it->is_number()) {
    WarnOnce(s.key, *it, "not a number");
    return s.defaultValue;
  }
  double d = it->get<double>();
  if (!std::isfinite(d)) {
    WarnOnce(s.key, *it, "not finite");
    return s.defaultValue;
  }
  // With bounds 0.6 to 1.5, a stored 2.0 reads as 1.5; the value in memory stays 2.0 until a Set.
  return std::clamp(static_cast<float>(d), s.min, s.max);
}

bool Settings::Get(const BoolSetting& s) {
  const Json& v = S().values;
  auto it = v.find(s.key);
  if (it == v.end()) return s.defaultValue;
  if (!it->is_boolean()) {
    WarnOnce(s.key, *it, "not true or false");
    return s.defaultValue;
  }
  return it->get<bool>();
}

void Settings::Set(const FloatSetting& s, float value) {
  // Has to come before the clamp, which would let a NaN through because its comparisons are all
  // false.
  if (!std::isfinite(value)) value = s.defaultValue;
  S().values[s.key] = std::clamp(value, s.min, s.max);
  S().warned.erase(s.key);
  Write();
}

void Settings::Set(const BoolSetting& s, bool value) {
  S().values[s.key] = value;
  S().warned.erase(s.key);
  Write();
}
