/*
 * Routes game events to the publisher and crash sinks, and sends attribution tokens at set session
 * minutes. Other code reaches it through the installed service object, which forwards to the
 * static Analytics methods. Publisher events go out at any time, while crash events wait until the
 * app is marked ready. Reset puts both flags back for a new run and leaves the service installed.
 */
#include "services/Analytics.h"

#include <exception>

#include "core/GameManager.h"
#include "platform/log/Log.h"
#include "platform/scene/StaticState.h"
#include "platform/services/AnalyticsSinks.h"
#include "platform/services/RemoteConfig.h"
#include "services/BuildConfig.h"

namespace {
bool gAppReady = false;
bool gWarnedIncrements = false;

class AnalyticsService final : public IAnalyticsService {
 public:
  void LogEvent(const std::string& eventId, const AnalyticsParameters& parameters) override {
    Analytics::LogEvent(eventId, parameters);
  }
  void CheckLvlConversions() override { Analytics::CheckLvlConversions(); }
};
AnalyticsService gService;
// The comma expression exists for its side effect: the service is installed during static
// initialization, and the constant is just true.
const bool gInstalled = (GameServices::InstallAnalytics(&gService), true);

// Integers stay integers, floating values become doubles, anything else goes as its text.
AnalyticsValue Convert(const AnalyticsArg& a) {
  struct V {
    AnalyticsValue operator()(int v) const { return static_cast<long long>(v); }
    AnalyticsValue operator()(long long v) const { return v; }
    AnalyticsValue operator()(float v) const { return static_cast<double>(v); }
    AnalyticsValue operator()(double v) const { return v; }
    AnalyticsValue operator()(bool v) const { return std::string(ToText(v)); }
    AnalyticsValue operator()(const std::string& v) const { return v; }
  };
  return std::visit(V{}, a);
}
}  // namespace

bool ServicesInitializerState::appReady() { return gAppReady; }
void ServicesInitializerState::setAppReady(bool ready) { gAppReady = ready; }
void Analytics::Reset() {
  gAppReady = false;
  gWarnedIncrements = false;
}

void Analytics::LogEvent(const std::string& eventId) {
  int level = GameManager::SessionMinutes();
  AnalyticsSinks::SendPublisherEvent(eventId, level, {});
  if (gAppReady) AnalyticsSinks::SendCrashEvent(eventId, {});
}

void Analytics::LogEvent(const std::string& eventId, const AnalyticsParameters& parameters) {
  // A failure while converting or sending is logged here, so an analytics error of this kind does
  // not reach the game code that raised the event.
  try {
    int level = GameManager::SessionMinutes();
    std::vector<AnalyticsParam> crash;
    std::vector<AnalyticsParam> publisher;
    crash.push_back({"level", static_cast<long long>(level)});
    for (auto& [name, value] : parameters) {
      AnalyticsValue v = Convert(value);
      std::string crashName = name;
      // Only the crash copy is renamed: "wave-id" becomes "wave_id" there and stays "wave-id" for
      // the publisher.
      for (char& c : crashName)
        if (c == '-') c = '_';
      crash.push_back({crashName, v});
      publisher.push_back({name, v});
    }
    AnalyticsSinks::SendPublisherEvent(eventId, level, publisher);
    if (gAppReady) AnalyticsSinks::SendCrashEvent(eventId, crash);
  } catch (const std::exception& e) {
    Log::Error("[VELMOR][ANALYTICS] Error parsing parameters for \"{0}\": {1}", eventId, e.what());
  }
}

int Analytics::ConversionLevelIncrements() { return RemoteConfig::GetInt("conversion-increments", 5); }

void Analytics::CheckLvlConversions() {
  int m = GameManager::SessionMinutes();
  int k = ConversionLevelIncrements();
  if (k <= 0) {
    // Not a meaningful setting (it would divide by zero): no conversions, said once a run.
    if (!gWarnedIncrements)
      Log::Warning("[VELMOR][ANALYTICS] conversion-increments is {0}; no conversion events are sent", k);
    gWarnedIncrements = true;
    return;
  }
  // Only whole multiples of k pass. Nothing here remembers a token already sent, so a second call
  // within the same minute sends it again.
  if (m % k != 0) return;
  // With k 5, minute 5 gives token 0 and minute 10 token 1; minute 0 gives -1 and is dropped
  // below.
  int i = m / k - 1;
  if (i < 0 || i >= kConversionTokenCount) return;
  const auto& tokens = BuildConfig::Get().conversionTokens;
  // The configuration may list fewer tokens than kConversionTokenCount, so its real size is
  // checked before indexing.
  if (i >= static_cast<int>(tokens.size())) {
    Log::Warning("[VELMOR][ANALYTICS] No conversion token {0} in the build configuration", i);
    return;
  }
  AnalyticsSinks::TrackAttribution(tokens[i]);
  Log::Info("[VELMOR][ANALYTICS] Conversion event {0} sent at minute {1}", i, m);
}

REGISTER_STATIC(Analytics, StaticLifetime::Run, &Analytics::Reset);
