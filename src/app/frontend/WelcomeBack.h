#pragma once
// The window's two screens of the time away (app/TimeAway.h): the catch-up's progress bar, drawn instead of the
// world while it runs ("While you were away…"), and the welcome-back panel that follows it: what the crews and
// machines did, an OK button and, when the timeAwayDoubleOffer setting is on, "Double it" for a rewarded video.
#include "app/TimeAway.h"
#include "platform/math/Math.h"

class WelcomeBack {
 public:
  enum class Choice { None, Ok, Double };
  // A frame of its own: the screen cleared, the title and the bar at `progress` (0..1) of `seconds` away.
  static void DrawProgress(Vec2 screen, double progress, double seconds);
  // Inside the frame's UI; `offerDouble` shows the rewarded button, enabled while a video is ready.
  static Choice DrawPanel(Vec2 screen, const TimeAwaySummary& summary, bool offerDouble, bool rewardedReady);
};
