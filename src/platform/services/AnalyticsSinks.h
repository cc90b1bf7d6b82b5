#pragma once
// The three analytics services the game reports to (the publisher's analytics SDK, a crash-and-analytics SDK and
// an attribution SDK), as sinks that append one JSON line per call to analytics.jsonl in the data directory and
// log at debug level. Tests read the lines back through Lines().
#include <string>
#include <variant>
#include <vector>

using AnalyticsValue = std::variant<long long, double, std::string>;
struct AnalyticsParam {
  std::string name;
  AnalyticsValue value;
};

class AnalyticsSinks {
 public:
  // Where the lines go; empty: kept in memory only.
  static void SetFile(const std::string& path);
  static void SendPublisherEvent(const std::string& event, int level, const std::vector<AnalyticsParam>& params);
  static void SendCrashEvent(const std::string& event, const std::vector<AnalyticsParam>& params);
  static void TrackAttribution(const std::string& token);
  // Every line written since start (or the last ClearLines), newest last.
  static const std::vector<std::string>& Lines();
  static void ClearLines();
};
