#pragma once
// One run of the game on one data directory: the store, the log file, the level, the frame.
// The window front-end, the headless runner and scenarios all drive the game through it.
#include <memory>
#include <string>

#include "app/Options.h"

class Scene;

class GameSession {
 public:
  explicit GameSession(Options options);
  ~GameSession();

  // Opens the data directory and the store and loads the level. False (the message is logged) when the data
  // directory cannot be used at all or the level file cannot be read or is not JSON; a level with broken values
  // still starts, with the problems logged.
  bool Start();
  // One frame of `dt` unscaled seconds.
  void Frame(float dt);
  // Leaves as a player would: focus loss first, then the scene is unloaded.
  void Quit();
  // Quit, then start again on the same data directory (the save is kept).
  bool Restart();
  void SetFocus(bool focus);
  void SetPause(bool pause);

  Scene* scene() const { return scene_.get(); }
  const Options& options() const { return options_; }
  const std::string& dataDir() const { return dataDir_; }
  std::string levelPath() const;
  bool running() const { return scene_ != nullptr; }

 private:
  bool LoadLevel();

  Options options_;
  std::string dataDir_;
  std::unique_ptr<Scene> scene_;
  bool resetDone_ = false;
};
