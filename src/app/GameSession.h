#pragma once
// One run of the game on one data directory: the store, the log file, the level, the frame.
// The window front-end, the headless runner and scenarios all drive the game through it.
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/TimeAway.h"
#include "platform/store/DataDir.h"
#include "platform/store/KeyValueStore.h"

class Scene;

class GameSession {
 public:
  explicit GameSession(Options options);
  ~GameSession();

  // Opens the data directory and the store and loads the level. False (the message is logged) when the data
  // directory cannot be used at all or the level file cannot be read or is not JSON; a level with broken values
  // still starts, with the problems logged.
  bool Start();
  // One frame of `dt` unscaled seconds. While a full-screen ad shows, the game is paused under it (as on a
  // phone): only the device clock and the ad run.
  void Frame(float dt);
  // Leaves as a player would: focus loss first, then the scene is unloaded and the store saves what it holds back
  // (with the quit's backup). What could not be saved is logged and kept in unsavedAtQuit().
  void Quit();
  // After Quit: empty when every change is on disk, else what was not saved (for the screen and the exit status).
  const std::string& unsavedAtQuit() const { return unsavedAtQuit_; }
  // The exit status of a headless run whose progress is not all saved at quit.
  static constexpr int kUnsavedExitStatus = 3;
  // Leaves the level as a player would (focus loss), then reloads it through the scene manager, as game
  // code's SceneManager::Reload() does at the end of a frame; the save, the store and the run's static
  // state are kept. Starts the session when it is not running.
  bool Restart();
  // "Reset progress": the level is left, the save erased (the settings file stays) and a new game starts on
  // the same data directory. False as Start.
  bool EraseProgress();
  void SetFocus(bool focus);
  void SetPause(bool pause);

  Scene* scene() const { return scene_.get(); }
  const Options& options() const { return options_; }
  const std::string& dataDir() const { return dataDir_; }
  std::string levelPath() const;
  bool running() const { return scene_ != nullptr; }
  bool pausedByAd() const { return adPaused_; }

  // Service settings merged over content/settings/services.json and --services, now and after every restart.
  bool OverrideServices(const std::string& jsonObject, std::string& error);
  // A remote configuration value (JSON text) set over the file's, now and after every restart.
  void OverrideRemoteConfig(const std::string& key, const std::string& jsonValue);
  // The device clock: the system's time at the session's creation plus every frame's seconds, so headless runs
  // see as many device seconds as they simulate. Tests move it forward.
  double deviceClock() const { return clockBase_ + clockSeconds_; }
  void ShiftDeviceClock(double seconds) { clockSeconds_ += seconds; }
  // The catch-up of the time away, planned by the first Start; the front-end runs it before the first frame
  // (the device clock does not move during it: nobody was there to see ads or dialogs).
  TimeAway& timeAway() { return timeAway_; }

 private:
  bool LoadLevel();
  // False when the settings file named on the command line cannot be read (logged).
  bool LoadServiceSettings();

  Options options_;
  std::string dataDir_;
  std::unique_ptr<Scene> scene_;
  // Held from the first Start to the end of the session, across restarts.
  DataDirLock lock_;
  bool resetDone_ = false;
  std::string unsavedAtQuit_;
  bool eraseOnStart_ = false;
  bool adPaused_ = false;
  double clockBase_ = 0, clockSeconds_ = 0;
  std::vector<std::string> serviceOverrides_;
  std::vector<std::pair<std::string, std::string>> remoteOverrides_;
  TimeAway timeAway_;
  bool timeAwayPlanned_ = false;
  KeyValueStore* hookedStore_ = nullptr;  // the store whose commits carry this session's world time
};
