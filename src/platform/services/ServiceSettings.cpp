/*
 * Keeps one JSON object of sections in memory and answers typed lookups from it. LoadFile replaces
 * the whole object, Merge lays overrides on top, and the typed getters share one lookup. Loading
 * has to come before merging, since it drops earlier overrides.
 */
#include "platform/services/ServiceSettings.h"

#include "platform/log/Log.h"

namespace {
Json& Values() {
  static Json v = Json::object();
  return v;
}

// Null when the section is absent, is not an object or lacks the key. The pointer refers into the
// live object, so use it before the values change.
const Json* Find(const std::string& section, const std::string& key) {
  const Json& v = Values();
  auto s = v.find(section);
  if (s == v.end() || !s->is_object()) return nullptr;
  auto k = s->find(key);
  return k == s->end() ? nullptr : &*k;
}
}  // namespace

bool ServiceSettings::LoadFile(const std::string& path) {
  Clear();
  std::string error;
  std::optional<Json> j = ParseJsonFile(path, &error);
  if (!j || !j->is_object()) {
    Log::Warning("Service settings {0}: {1}; the simulated services use their defaults", path,
                 j ? "not a JSON object" : error);
    return false;
  }
  Values() = std::move(*j);
  return true;
}

bool ServiceSettings::Merge(const Json& overrides, std::string* error) {
  if (!overrides.is_object()) {
    if (error) *error = "service settings are an object of sections";
    return false;
  }
  // Each section is checked before anything is written, so a bad one leaves the current settings
  // untouched.
  for (auto& [section, values] : overrides.items()) {
    if (!values.is_object()) {
      if (error) *error = "service settings section \"" + section + "\" is not an object";
      return false;
    }
  }
  Json& v = Values();
  for (auto& [section, values] : overrides.items()) {
    // Indexing an absent section creates a null, which becomes an empty object here.
    if (!v[section].is_object()) v[section] = Json::object();
    for (auto& [key, value] : values.items()) v[section][key] = value;
  }
  return true;
}

void ServiceSettings::Clear() { Values() = Json::object(); }

double ServiceSettings::Number(const std::string& section, const std::string& key, double def) {
  const Json* j = Find(section, key);
  return j && j->is_number() ? j->get<double>() : def;
}

std::string ServiceSettings::Text(const std::string& section, const std::string& key, const std::string& def) {
  const Json* j = Find(section, key);
  return j && j->is_string() ? j->get<std::string>() : def;
}

bool ServiceSettings::Flag(const std::string& section, const std::string& key, bool def) {
  const Json* j = Find(section, key);
  // Nothing is converted: a 1 or a "true" in quotes gives the default.
  return j && j->is_boolean() ? j->get<bool>() : def;
}
