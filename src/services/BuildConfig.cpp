/*
 * Reads ad and conversion settings from a JSON file under the content root, once, on the first
 * Get. A missing file, broken JSON or a root that is not an object logs a warning and leaves every
 * value empty.
 */
#include "services/BuildConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace {
// A missing key or a non-array gives an empty list. Elements that are not strings are dropped, so
// ["a", 3, "b"] gives two entries and "b" moves to index 1.
std::vector<std::string> Strings(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  for (auto& v : *it)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

BuildConfig LoadBuildConfig() {
  BuildConfig c;
  std::string path = Resources::ContentRoot() + "/settings/build-config.json";
  std::ifstream in(path);
  if (!in) {
    Log::Warning("Build configuration {0} is missing; ad units and conversion tokens are empty", path);
    return c;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The last two arguments turn exceptions off and allow comments in the file; a syntax error
  // comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) {
    Log::Warning("Build configuration {0} is not a JSON object", path);
    return c;
  }
  c.appKey = j.value("appKey", "");
  c.bannerAdUnits = Strings(j, "bannerAdUnits");
  c.interstitialAdUnits = Strings(j, "interstitialAdUnits");
  c.rewardedVideoAdUnits = Strings(j, "rewardedVideoAdUnits");
  c.conversionTokens = Strings(j, "conversionTokens");
  return c;
}
}  // namespace

const BuildConfig& BuildConfig::Get() {
  static const BuildConfig c = LoadBuildConfig();
  return c;
}
