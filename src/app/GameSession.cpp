#include "app/GameSession.h"

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/store/DataDir.h"
#include "platform/store/SqliteStore.h"
#include "platform/services/AnalyticsSinks.h"
#include "platform/services/RemoteConfig.h"
#include "app/StaticState.h"
#include "platform/time/Time.h"

GameSession::GameSession(Options options) : options_(std::move(options)) {}

GameSession::~GameSession() {
  if (scene_) Quit();
}

std::string GameSession::levelPath() const {
  if (!options_.scene.empty()) return options_.scene;
  return Resources::ContentRoot() + "/scenes/oil.scene.json";
}

bool GameSession::Start() {
  dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  if (!EnsureDir(dataDir_)) {
    Log::Error("Cannot use the data directory {0}", dataDir_);
    return false;
  }
  ResetStatics();
  Log::SetFile(dataDir_ + "/crudeworks.log");
  AnalyticsSinks::SetFile(dataDir_ + "/analytics.jsonl");
  RemoteConfig::LoadFile(options_.remoteConfig.empty() ? dataDir_ + "/remote-config.json" : options_.remoteConfig);
  Store::Set(std::make_unique<SqliteStore>(SavePath(dataDir_)));
  if (options_.reset && !resetDone_) {
    Store::Get().DeleteAll();
    resetDone_ = true;  // a restart keeps what this run saved
  }
  if (options_.seed) Random::SetSeed(*options_.seed);
  Time::Reset();
  return LoadLevel();
}

bool GameSession::LoadLevel() {
  scene_ = std::make_unique<Scene>("oil");
  Scene::setCurrent(scene_.get());
  Input::Reset();
  scene_->system<InputSystem>();
  std::string path = levelPath();
  // The loader has said why (a file that cannot be read or is not JSON); an empty world is no game to play.
  if (!LoadSceneFile(*scene_, path)) {
    Log::Error("The level {0} could not be loaded; the game does not start", path);
    scene_.reset();
    Scene::setCurrent(nullptr);
    return false;
  }
  return true;
}

void GameSession::Frame(float dt) {
  if (scene_) scene_->Frame(dt);
}

void GameSession::SetFocus(bool focus) {
  if (scene_) scene_->SendApplicationFocus(focus);
}

void GameSession::SetPause(bool pause) {
  if (scene_) scene_->SendApplicationPause(pause);
}

void GameSession::Quit() {
  if (!scene_) return;
  scene_->SendApplicationFocus(false);
  scene_.reset();
  Scene::setCurrent(nullptr);
}

bool GameSession::Restart() {
  Quit();
  return Start();
}
