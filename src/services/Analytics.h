#pragma once
// The one facade through which the game reports events: to the publisher's analytics SDK and, once it is up,
// to the crash-and-analytics SDK; every event carries the minutes played as its "level". Fixed milestones of
// minutes played go to the attribution SDK as conversion events.
// Core and the framework reach it through GameServices::analytics().
#include <string>

#include "core/GameServices.h"

class Analytics {
 public:
  static void LogEvent(const std::string& eventId);
  static void LogEvent(const std::string& eventId, const AnalyticsParameters& parameters);
  // Called right after each new minute played.
  static void CheckLvlConversions();
  // Remote configuration "conversion-increments", default 5.
  static int ConversionLevelIncrements();
  static constexpr int kConversionTokenCount = 5;
  // A new run: the crash-and-analytics SDK down again, warnings said again.
  static void Reset();
};

// The crash-and-analytics SDK's application handle: events reach that SDK only once it is set.
class ServicesInitializerState {
 public:
  static bool appReady();
  static void setAppReady(bool ready);
};
