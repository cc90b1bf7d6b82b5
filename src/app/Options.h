#pragma once
// The command line of the crudeworks executable.
#include <optional>
#include <string>
#include <vector>

// The longest game time --seconds and --at accept: 30 days.
inline constexpr double kMaxSeconds = 30.0 * 24 * 3600;

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<double> seconds;  // headless: game seconds to simulate
  bool realtime = false;          // headless: pace frames to the wall clock
  std::string dataDir;            // empty: the default data directory
  bool reset = false;             // erase the save before starting
  std::optional<unsigned> seed;
  std::string remoteConfig;
  std::string services;  // service settings merged over content/settings/services.json
  std::string scenario;
  bool autoplay = false;
  bool botVideos = true;  // the bot takes the rewarded videos the game offers (--bot-videos on|off)
  std::string report;  // headless: the directory of the progression report; empty: none
  bool dumpStore = false;
  bool storeStats = false;  // headless: print what the save database did at exit
  bool dumpScene = false;
  std::string screenshot;
  double screenshotAt = 0;
  std::string scene;  // level file; empty: content/scenes/oil.scene.json
  bool verbose = false;
  bool benchRender = false;
  bool debugKeys = false;  // Space and X act (DebugKeys)
  // The catch-up of the time away (app/TimeAway.h): a gap of this many seconds whatever the save says, or none.
  std::optional<double> timeAway;
  bool noTimeAway = false;
  // Set by the window front-end, not a flag: content/settings/desktop-services.json goes over the services'
  // defaults (no interstitials, no banner, no review service), before --services.
  bool desktopServices = false;
};

// Fills `out`; returns false with a message in `error` for an unknown flag or a bad value.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string UsageText();
