/*
 * Builds one JSON object per analytics call and hands it to Write(), which keeps the line in
 * memory and, when SetFile() has opened a file, appends it there too. The crash SDK's start-up
 * check works by time alone: it records when it will be done, and isDone() compares that with the
 * clock.
 */
#include "platform/services/AnalyticsSinks.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/log/SideFile.h"
#include "platform/scene/StaticState.h"
#include "platform/services/ServiceSettings.h"
#include "platform/time/Time.h"

namespace {
struct SinkState {
  std::string path;
  SideFile file;
  std::vector<std::string> lines;
};
SinkState& S() {
  static SinkState s;
  return s;
}

nlohmann::ordered_json ToJson(const AnalyticsValue& v) {
  nlohmann::ordered_json j;
  // The type held by the variant decides the JSON type, so a long long 3 is written as 3 and the
  // string "3" keeps its quotes.
  std::visit([&](auto&& x) { j = x; }, v);
  return j;
}

void Write(const nlohmann::ordered_json& j) {
  SinkState& s = S();
  // Parameters may carry any game text; one that is not UTF-8 is written with a replacement, never thrown.
  std::string line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  s.lines.push_back(line);
  if (s.file.isOpen()) {
    // Read before Append(), which may change it: the full-disk warning is given only when nothing
    // had been dropped before this line, so a long spell does not warn at every event.
    uint64_t before = s.file.dropped();
    long long dropped = s.file.Append(line);
    if (dropped > 0)
      Log::Warning("{0} analytics event{1} were not written to the file: the disk was full", dropped,
                   dropped == 1 ? "" : "s");
    else if (dropped < 0 && before == 0)
      Log::Warning("The disk is too full for the analytics file; events are not written until there is room");
  }
  Log::Debug("analytics: {0}", line);
}
}  // namespace

void AnalyticsSinks::SetFile(const std::string& path) {
  SinkState& s = S();
  s.file.Close();
  s.path = path;
  if (!path.empty()) {
    if (!s.file.Open(path)) Log::Warning("Cannot open the analytics file {0}; events are kept in memory only", path);
  }
}

void AnalyticsSinks::SendPublisherEvent(const std::string& event, int level, const std::vector<AnalyticsParam>& params) {
  nlohmann::ordered_json j;
  j["sdk"] = "publisher";
  j["event"] = event;
  j["level"] = level;
  // Made an object up front, so an event without parameters writes {} and not null.
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  // A name given twice keeps its first place and takes the last value.
  for (auto& a : params) p[a.name] = ToJson(a.value);
  j["parameters"] = p;
  Write(j);
}

void AnalyticsSinks::SendCrashEvent(const std::string& event, const std::vector<AnalyticsParam>& params) {
  nlohmann::ordered_json j;
  j["sdk"] = "crash";
  j["event"] = event;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Each parameter becomes its own object with a name and a value, so repeated names are all kept.
  for (auto& a : params) list.push_back({{"name", a.name}, {"value", ToJson(a.value)}});
  j["parameters"] = list;
  Write(j);
}

void AnalyticsSinks::TrackAttribution(const std::string& token) {
  nlohmann::ordered_json j;
  j["sdk"] = "attribution";
  j["token"] = token;
  Write(j);
}

const std::vector<std::string>& AnalyticsSinks::Lines() { return S().lines; }
// Only the copies in memory go; the file, if open, keeps its lines and stays open.
void AnalyticsSinks::ClearLines() { S().lines.clear(); }

std::shared_ptr<AnalyticsSinks::DependencyCheck> AnalyticsSinks::CheckAndFixDependencies() {
  auto check = std::make_shared<DependencyCheck>();
  check->due = Clock::Now() + std::max(0.0, ServiceSettings::Number("crashSdk", "checkSeconds", 0.2));
  check->available = ServiceSettings::Flag("crashSdk", "available", true);
  check->status = check->available ? "Available" : "UnavailableMissing";
  return check;
}

bool AnalyticsSinks::isDone(const DependencyCheck& check) { return Clock::Now() + 1e-9 >= check.due; }

bool AnalyticsSinks::IsCrashCollectionEnabled() { return ServiceSettings::Flag("crashSdk", "crashCollection", true); }

REGISTER_STATIC(AnalyticsSinks, StaticLifetime::Run, &AnalyticsSinks::ClearLines);
