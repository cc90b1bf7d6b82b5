#pragma once
// Loading and reloading the level from game code.
//
//   SceneManager::Reload();                    // the level again, from its file
//   SceneManager::Load("oil");                 // content/scenes/oil.scene.json (or a path to a file)
//   SceneManager::DontDestroyOnLoad(overlay);  // this object (a root) survives every load
//
// A request takes effect at the end of the frame it was made in, after deferred destruction: never in the
// middle of a callback, a routine or a tween, so the code that asked finishes its frame in the old level.
// The last request of a frame wins. A load:
//   1. destroys every object not marked persistent (OnDisable, OnDestroy, their routines and tweens end);
//   2. resets the static holders whose lifetime is SceneLoad (StaticState.h);
//   3. builds the scene file (every Awake of the new level, then OnEnable; Start on the next frame).
// Persistent objects keep their components, routines and tweens (scaled and unscaled): a fade running on an
// overlay goes on across the load. The engine services (routines, tweens, physics, navigation) belong to
// the Scene object, which stays; the navigation mesh comes from its cache when the level is the same.
#include <functional>
#include <string>
#include <vector>

class GameObject;
class Scene;

class SceneManager {
 public:
  // Requests on the current scene; ignored (logged) when there is none.
  static void Load(const std::string& sceneNameOrPath);
  static void Reload();
  // As Reload; `betweenLevels` runs once the old level is gone (its OnDestroy done, the SceneLoad holders
  // reset) and before the new one wakes: nothing of the old level writes any more and nothing of the new one
  // has read yet. A new game erases the save there.
  static void Reload(std::function<void()> betweenLevels);
  // The current scene's file (empty for a scene built in code).
  static std::string activeScenePath();
  // A request waits for the end of the frame.
  static bool loadPending();
  // How many loads the current scene has done: a routine waits for a load by watching it change.
  static int loadCount();
  static void DontDestroyOnLoad(GameObject* obj);

  // A scene name ("oil") is content/scenes/<name>.scene.json; a path to a file ends in ".json". Empty when
  // a name is not a safe content name ("..", a leading "/").
  static std::string ResolvePath(const std::string& sceneNameOrPath);

  // Performs a pending request now. The frame calls it last; runners call it between frames (the session's
  // restart). Inside a frame it does nothing: the frame's end will. True when a load ran.
  static bool ApplyPending(Scene& scene);
  // Unloads and loads `path` now (the same steps as a request; the session's first load). Inside a frame, or
  // from a callback of another load (an OnDestroy, an Awake), it becomes a request. False when the file could not be read (the world is then empty; logged).
  static bool LoadNow(Scene& scene, const std::string& path, std::vector<std::string>* problems = nullptr,
                      std::function<void()> betweenLevels = nullptr);
};
