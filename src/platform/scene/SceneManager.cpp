/*
 * Replaces the level held by a scene, either at once or through a request kept in that scene's
 * load state. Load and Reload only file the request; ApplyPending takes it out and hands it to
 * LoadNow, which does the unloading, resetting and building. LoadNow itself falls back to a
 * request while a frame or another load is running, so loads of one scene do not nest.
 */
#include "platform/scene/SceneManager.h"

#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/StaticState.h"
#include "platform/store/KeyValueStore.h"

namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void Request(Scene& scene, std::string path, std::function<void()> betweenLevels = {}) {
  // Path and callback are replaced together: a Load after a Reload with `betweenLevels` also drops
  // that callback.
  Scene::LoadState& st = scene.loadState();
  st.pending = true;
  st.pendingPath = std::move(path);
  st.betweenLevels = std::move(betweenLevels);
}
}  // namespace

std::string SceneManager::ResolvePath(const std::string& nameOrPath) {
  if (EndsWith(nameOrPath, ".json")) return nameOrPath;
  if (!Resources::IsSafeName(nameOrPath)) return "";
  return Resources::ContentRoot() + "/scenes/" + nameOrPath + ".scene.json";
}

void SceneManager::Load(const std::string& sceneNameOrPath) {
  Scene* scene = Scene::current();
  if (!scene) {
    Log::Warning("[SCENE] Load {0}: there is no scene to load into", sceneNameOrPath);
    return;
  }
  std::string path = ResolvePath(sceneNameOrPath);
  if (path.empty()) {
    Log::Warning("[SCENE] Load: \"{0}\" is not a scene name", sceneNameOrPath);
    return;
  }
  Request(*scene, std::move(path));
}

void SceneManager::Reload() { Reload(nullptr); }

void SceneManager::Reload(std::function<void()> betweenLevels) {
  Scene* scene = Scene::current();
  if (!scene) {
    Log::Warning("[SCENE] Reload: there is no scene");
    return;
  }
  if (scene->path().empty()) Log::Warning("[SCENE] Reload: the scene was built in code; it is emptied");
  Request(*scene, scene->path(), std::move(betweenLevels));
}

std::string SceneManager::activeScenePath() {
  Scene* scene = Scene::current();
  return scene ? scene->path() : std::string();
}

bool SceneManager::loadPending() {
  Scene* scene = Scene::current();
  return scene && scene->loadState().pending;
}

int SceneManager::loadCount() {
  Scene* scene = Scene::current();
  return scene ? scene->loadState().completed : 0;
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
  if (obj && obj->scene()) obj->scene()->MarkPersistent(obj);
}

bool SceneManager::ApplyPending(Scene& scene) {
  Scene::LoadState& st = scene.loadState();
  if (!st.pending || scene.inFrame() || st.loading) return false;
  std::string path = std::move(st.pendingPath);
  std::function<void()> between = std::move(st.betweenLevels);
  // The request is cleared before the load runs, because an OnDestroy or Awake inside it may file
  // a new one; clearing afterwards would wipe that out.
  st.pending = false;
  st.pendingPath.clear();
  st.betweenLevels = nullptr;
  LoadNow(scene, path, nullptr, std::move(between));
  return true;
}

bool SceneManager::LoadNow(Scene& scene, const std::string& path, std::vector<std::string>* problems,
                           std::function<void()> betweenLevels) {
  if (scene.inFrame() || scene.loadState().loading) {
    // True here means the request was filed; the outcome is not known yet and `problems` gets
    // nothing.
    Request(scene, path, std::move(betweenLevels));
    return true;
  }
  StoreBatch batch;  // the old level's last writes and the new one's first are saved as one change
  Scene* previous = Scene::current();
  // Made current first, since callbacks run during the load may go through Scene::current(), as
  // Load and Reload do.
  Scene::setCurrent(&scene);
  scene.loadState().loading = true;
  scene.UnloadNonPersistent();
  StaticState::ResetForSceneLoad();
  if (betweenLevels) betweenLevels();
  scene.setPath(path);
  // An empty path reads no file and counts as success, which leaves a scene built in code emptied.
  bool ok = path.empty() || LoadSceneFile(scene, path, problems);
  if (!ok) Log::Error("[SCENE] The scene {0} could not be loaded; the world is empty", path);
  scene.loadState().loading = false;
  // Failed loads count too, so code watching loadCount() is not left waiting.
  ++scene.loadState().completed;
  if (previous && previous != &scene) Scene::setCurrent(previous);
  return ok;
}
