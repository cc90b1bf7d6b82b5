/*
 * Reads the ad and attribution settings from a JSON file on first use and then hands out the same
 * constant object. An unreadable file costs a warning and leaves the values empty.
 */
#include "services/BuildConfig.h"

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace {
std::vector<std::string> Strings(const Json& j, const char* key) {
  std::vector<std::string> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  // Entries that are not strings are dropped and later ones move up: ["a", 5, "b"] gives two
  // entries.
  for (auto& v : *it)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

BuildConfig LoadBuildConfig() {
  BuildConfig c;
  std::string path = Resources::ContentRoot() + "/settings/build-config.json";
  std::string error;
  std::optional<Json> j = ParseJsonFile(path, &error);
  if (!j || !j->is_object()) {
    Log::Warning("Build configuration {0}: {1}; ad units and conversion tokens are empty", path,
                 j ? "not a JSON object" : error);
    return c;
  }
  c.appKey = j->value("appKey", "");
  c.bannerAdUnits = Strings(*j, "bannerAdUnits");
  c.interstitialAdUnits = Strings(*j, "interstitialAdUnits");
  c.rewardedVideoAdUnits = Strings(*j, "rewardedVideoAdUnits");
  c.conversionTokens = Strings(*j, "conversionTokens");
  return c;
}
}  // namespace

const BuildConfig& BuildConfig::Get() {
  // The result of a failed load is kept too; the file is not tried again.
  static const BuildConfig c = LoadBuildConfig();
  return c;
}
