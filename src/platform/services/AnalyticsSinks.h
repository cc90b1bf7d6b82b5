#pragma once
// The three analytics services the game reports to (the publisher's analytics SDK, a crash-and-analytics SDK and
// an attribution SDK), as sinks that append one JSON line per call to analytics.jsonl in the data directory and
// log at debug level. Tests read the lines back through Lines().
#include <memory>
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

  // The crash-and-analytics SDK's start-up: checking (and fixing) its dependencies takes a moment and may
  // find them unavailable. Settings: the "crashSdk" section of ServiceSettings (checkSeconds, available,
  // crashCollection).
  struct DependencyCheck {
    double due = 0;
    bool available = false;
    std::string status;
  };
  static std::shared_ptr<DependencyCheck> CheckAndFixDependencies();
  static bool isDone(const DependencyCheck& check);
  static const char* CrashSdkName() { return "crash-and-analytics SDK"; }
  static bool IsCrashCollectionEnabled();
};
