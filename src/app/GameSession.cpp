#include "app/GameSession.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "core/DebugKeys.h"
#include "core/StoredValue.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/StaticState.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/store/DataDir.h"
#include "platform/settings/Settings.h"
#include "platform/store/SqliteStore.h"
#include "platform/json/Json.h"
#include "platform/services/AdLayer.h"
#include "platform/services/AnalyticsSinks.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServiceSettings.h"
#include "platform/time/Time.h"

GameSession::GameSession(Options options) : options_(std::move(options)) {
  clockBase_ = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

GameSession::~GameSession() {
  if (scene_) Quit();
  if (hookedStore_ == &Store::Get()) Store::Get().beforeCommit = nullptr;
  Clock::SetSource({});
}

bool GameSession::LoadServiceSettings() {
  ServiceSettings::LoadFile(Resources::ContentRoot() + "/settings/services.json");
  std::string error;
  if (options_.desktopServices) {
    std::string desktop = Resources::ContentRoot() + "/settings/desktop-services.json";
    std::optional<Json> j = ParseJsonFile(desktop, &error);
    if (!j || !ServiceSettings::Merge(*j, &error))
      Log::Error("Service settings {0}: {1}; the phone's defaults stay", desktop, error);
  }
  if (!options_.services.empty()) {
    std::string text;
    // A file named on the command line that is not there (or too large to be one) stops the start, as a level
    // would: the run would otherwise test something else than what was asked for.
    if (!ReadTextFile(options_.services, text, &error)) {
      Log::Error("Service settings: {0}; the game does not start", error);
      return false;
    }
    std::optional<Json> j = ParseJson(text, &error);
    if (!j || !ServiceSettings::Merge(*j, &error))
      Log::Error("Service settings {0}: {1}; they are not used", options_.services, error);
  }
  for (auto& text : serviceOverrides_) {
    std::optional<Json> j = ParseJson(text, &error);
    if (j) ServiceSettings::Merge(*j, &error);
  }
  return true;
}

// Repeated keys are all kept; Start replays them in order, so the latest value is set last.
void GameSession::OverrideRemoteConfig(const std::string& key, const std::string& jsonValue) {
  remoteOverrides_.emplace_back(key, jsonValue);
  RemoteConfig::SetJson(key, jsonValue);
}

bool GameSession::OverrideServices(const std::string& jsonObject, std::string& error) {
  std::optional<Json> j = ParseJson(jsonObject, &error);
  if (!j || !ServiceSettings::Merge(*j, &error)) return false;
  serviceOverrides_.push_back(jsonObject);
  return true;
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
  if (!lock_.held()) {
    std::string reason;
    switch (lock_.Acquire(dataDir_, reason)) {
      case DataDirLock::Result::Held: break;
      case DataDirLock::Result::Busy:
        // Two games on one save would each overwrite the other's progress.
        Log::Error("Not starting: {0}; close it first or pass another --data-dir", reason);
        return false;
      case DataDirLock::Result::Unavailable: Log::Warning("The data directory is not locked: {0}", reason); break;
    }
  }
  ResetStatics();
  DebugKeys::SetEnabled(options_.debugKeys);
  Log::SetFile(dataDir_ + "/crudeworks.log");
  AnalyticsSinks::SetFile(dataDir_ + "/analytics.jsonl");
  // Built once per level content, beside the save (docs/navigation.md).
  NavMeshSurface::SetMeshCacheDir(dataDir_ + "/cache");
  std::string error;
  if (!options_.remoteConfig.empty()) {
    if (!RemoteConfig::LoadFile(options_.remoteConfig, &error)) {
      Log::Error("Remote configuration: {0}; the game does not start", error);
      return false;
    }
  } else {
    // The data directory's own file is optional; one that is there but cannot be read is worth a line.
    std::string own = dataDir_ + "/remote-config.json";
    std::error_code ec;
    if (!RemoteConfig::LoadFile(own, &error) && std::filesystem::exists(own, ec))
      Log::Warning("Remote configuration: {0}; every remote value is at its default", error);
  }
  for (auto& [key, value] : remoteOverrides_) RemoteConfig::SetJson(key, value);
  if (!LoadServiceSettings()) return false;
  Clock::SetSource([this] { return deviceClock(); });
  adPaused_ = false;
  // The player's settings are not progress: they live in a file of their own and outlive an erased save.
  Settings::Open(Settings::PathFor(options_.dataDir));
  SqliteStore::Settings storeSettings;
  storeSettings.clock = [] { return Clock::Now(); };  // backups every few minutes of play
  Store::Set(std::make_unique<SqliteStore>(SavePath(dataDir_), storeSettings));
  if ((options_.reset && !resetDone_) || eraseOnStart_) {
    // The store's one erase entry point, for --reset and "reset progress" alike.
    Store::Get().DeleteAll();
    resetDone_ = true;  // a restart keeps what this run saved
    eraseOnStart_ = false;
  }
  // Every commit that changes the world says when the world was (docs/time-away.md); the gap since is caught
  // up once per run, before the level loads, so that what the load writes is of the world's time already.
  hookedStore_ = &Store::Get();
  hookedStore_->beforeCommit = [this] {
    if (Store::Get().HasUnsaved()) TimeAway::WriteWorldTime(timeAway_.worldTime());
  };
  if (!timeAwayPlanned_) timeAway_.Plan(options_);
  timeAwayPlanned_ = true;
  if (options_.seed) Random::SetSeed(*options_.seed);
  return LoadLevel();
}

bool GameSession::LoadLevel() {
  StoreBatch batch;  // what the level writes while it loads is saved as one change
  scene_ = std::make_unique<Scene>("oil");
  // Made current before loading, because code that runs while objects are created may ask for
  // Scene::current().
  Scene::setCurrent(scene_.get());
  scene_->system<InputSystem>();
  std::string path = levelPath();
  // The loader has said why (a file that cannot be read or is not JSON); an empty world is no game to play.
  if (!SceneManager::LoadNow(*scene_, path)) {
    Log::Error("The level {0} could not be loaded; the game does not start", path);
    scene_.reset();
    Scene::setCurrent(nullptr);
    return false;
  }
  return true;
}

void GameSession::Frame(float dt) {
  if (!scene_) return;
  if (std::isfinite(dt) && dt > 0 && !timeAway_.running()) clockSeconds_ += dt;
  AdLayer::Tick();
  if (AdLayer::fullscreenShowing()) {
    if (!adPaused_) scene_->SendApplicationPause(true);
    adPaused_ = true;
    return;
  }
  if (adPaused_) {
    adPaused_ = false;
    scene_->SendApplicationPause(false);
  }
  scene_->Frame(dt);
}

// Outside a frame: what the notification writes is committed together right after it.
// Leaving writes what paced values keep (oil that flowed since its last whole unit).
void GameSession::SetFocus(bool focus) {
  StoreBatch batch;
  if (scene_) scene_->SendApplicationFocus(focus);
  if (!focus) Stored::FlushAll();
  if (!focus && scene_) TimeAway::WriteWorldTime(timeAway_.worldTime());
}

void GameSession::SetPause(bool pause) {
  StoreBatch batch;
  if (scene_) scene_->SendApplicationPause(pause);
  if (pause) Stored::FlushAll();
}

void GameSession::Quit() {
  if (!scene_) return;
  SetFocus(false);
  scene_.reset();
  Scene::setCurrent(nullptr);
  // The last try to save, whatever the retry delay; what still is not on disk is said, never passed over.
  KeyValueStore& store = Store::Get();
  unsavedAtQuit_.clear();
  if (!store.SaveAtQuit()) {
    std::vector<std::string> keys = store.Unsaved();
    std::string names;
    for (size_t i = 0; i < keys.size() && i < 12; ++i) names += (i ? ", " : "") + keys[i];
    if (keys.size() > 12) names += fmt::format(" and {0} more", keys.size() - 12);
    unsavedAtQuit_ = fmt::format("{0} changed value{1} could not be saved ({2}): {3}", keys.size(),
                                 keys.size() == 1 ? "" : "s", store.writeProblem(), names);
    Log::Error("[STORE] Quitting with progress that is not saved: {0}", unsavedAtQuit_);
  }
  NavMeshSurface::SetMeshCacheDir("");
}

bool GameSession::EraseProgress() {
  Log::Info("Progress erased by the player; a new game starts");
  // The level leaves first (its focus loss writes what it holds), so nothing it writes survives the erase.
  Quit();
  eraseOnStart_ = true;
  return Start();
}

// The same reload game code asks for, applied at once: between frames nothing is running.
bool GameSession::Restart() {
  if (!scene_) return Start();
  SetFocus(false);
  SceneManager::Reload();
  SceneManager::ApplyPending(*scene_);
  return true;
}
