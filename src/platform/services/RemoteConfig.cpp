#include "platform/services/RemoteConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log/Log.h"

namespace {
nlohmann::json& Values() {
  static nlohmann::json v = nlohmann::json::object();
  return v;
}
}  // namespace

void RemoteConfig::LoadFile(const std::string& path) {
  Clear();
  std::ifstream in(path);
  if (!in) return;  // no remote values: every default applies
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) {
    Log::Warning("Remote configuration {0} is not a JSON object; using defaults", path);
    return;
  }
  Values() = std::move(j);
}

void RemoteConfig::Clear() { Values() = nlohmann::json::object(); }

void RemoteConfig::SetJson(const std::string& key, const std::string& jsonValue) {
  nlohmann::json v = nlohmann::json::parse(jsonValue, nullptr, false);
  if (v.is_discarded()) v = jsonValue;  // a bare word is a string
  Values()[key] = v;
}

int RemoteConfig::GetInt(const std::string& key, int def) {
  auto it = Values().find(key);
  if (it == Values().end() || !it->is_number_integer()) return def;
  return it->get<int>();
}

float RemoteConfig::GetFloat(const std::string& key, float def) {
  auto it = Values().find(key);
  if (it == Values().end() || !it->is_number()) return def;
  return it->get<float>();
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& def) {
  auto it = Values().find(key);
  if (it == Values().end() || !it->is_string()) return def;
  return it->get<std::string>();
}
