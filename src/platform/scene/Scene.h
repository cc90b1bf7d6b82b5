#pragma once
// The scene owns every game object, runs the frame in a fixed order and delivers the lifetime callbacks.
//
// Frame order (see Frame()):
//   Start for behaviours enabled since the last frame, fixed steps (FixedUpdate, fixed-step routines,
//   physics, trigger/collision callbacks), input, Update, routines, tweens and animators, navigation,
//   LateUpdate, render, end-of-frame routines, deferred destruction, then a scene load or reload
//   requested during the frame (SceneManager.h).
// Inside one phase the engine services run in ServiceOrder, whatever order they were created in.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/GameObject.h"

enum class FramePhase {
  FixedUpdate,       // after the behaviours' FixedUpdate of a step
  PhysicsStep,       // the physics step itself
  PhysicsCallbacks,  // queued trigger/collision callbacks
  Input,
  Routines,  // after Update
  Tweens,
  Navigation,
  Render,  // after LateUpdate
  EndOfFrame,
};

// The order of the engine services inside every frame phase. Only the phases a service handles matter:
//   Input       latches the frame's input (Input phase)
//   Physics     the step and its callbacks (PhysicsStep, PhysicsCallbacks)
//   Routines    resumes routines (FixedUpdate, Routines, EndOfFrame; its clock in Input)
//   AdLayer     SDK answers, after the frame's routines (Routines)
//   Tweens      advances tweens and runs their completions (Tweens) ...
//   Animators   ... before the animators step (Tweens), so a trigger set by a tween's completion is
//               taken in the same frame
//   Navigation  the crowd (Navigation)
//   CameraRig   the camera brain, after LateUpdate (Render)
//   Tracking    per-type component lists (TrackedComponents.h); no phase
enum class ServiceOrder { Input, Physics, Routines, AdLayer, Tweens, Animators, Navigation, CameraRig, Tracking };

// An engine service that takes part in the frame (routines, physics, tweens, navigation, ...).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Where the service runs inside each phase (fixed per class).
  virtual ServiceOrder order() const = 0;
  virtual void OnPhase(FramePhase) {}
  // The behaviour's object left the active hierarchy (its routines end).
  virtual void OnBehaviourDeactivated(Behaviour*) {}
  // A component was added to an object of this scene (live or still detached).
  virtual void OnComponentAttached(Component*) {}
  // Called just before a component is freed (also for every component of a destroyed object).
  virtual void OnComponentDestroyed(Component*) {}
  virtual void OnObjectDestroyed(GameObject*) {}
  Scene* scene = nullptr;
};

class Scene {
 public:
  explicit Scene(std::string name = "Scene");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene game code works in (set by the runner and test fixtures).
  static Scene* current();
  static void setCurrent(Scene* s);

  const std::string& name() const { return name_; }
  // The file the scene was last loaded from through the scene manager; empty for a scene built in code.
  const std::string& path() const { return path_; }

  // A new active object. With a parent it joins the parent; otherwise it becomes a root. When `live`
  // is false and there is no parent the object is held detached (no callbacks) until Attach().
  GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr, bool live = true);
  // Places a detached object under a parent (or at the root); Awake/OnEnable run in hierarchy order.
  void Attach(GameObject* obj, Transform* parent, bool worldPositionStays = false);
  // Detached roots (a load's) join the scene's roots in this order, in time linear in their number and in the
  // detached list's length; objects that are not detached roots are left alone.
  void AttachRoots(const std::vector<GameObject*>& objs);
  bool isLive(const GameObject* obj) const;

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Look-ups over the live tree in hierarchy order (depth first, siblings in order).
  GameObject* Find(const std::string& nameOrPath) const;  // active objects only, like the engine's Find
  GameObject* FindIncludingInactive(const std::string& nameOrPath) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
      auto v = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }
  // Calls f for every live object in hierarchy order (active or not).
  void ForEachObject(const std::function<void(GameObject&)>& f) const;

  // Destruction is deferred to the end of the frame (or `delay` scaled seconds later). Objects that the
  // dying tree's OnDisable/OnDestroy move into it or create in it go with it; OnDestroy comes once. The end
  // pass destroys in the order asked; each object is gone for the ones after it (handles null, not found, not
  // counted among its parent's children), and all leave their parents together, in one pass over each
  // parent's children, so a stack emptied at once costs its size, not its square.
  void Destroy(GameObject* obj, float delay = 0);
  void Destroy(Component* c, float delay = 0);
  void DestroyImmediate(GameObject* obj);
  void DestroyImmediate(Component* c);
  // Removes everything (scene unload); OnDisable/OnDestroy run as for Destroy.
  void Clear();

  // One frame; the unscaled delta in seconds.
  void Frame(float unscaledDelta);
  bool inFrame() const { return inFrame_; }
  void SendApplicationFocus(bool focus);
  void SendApplicationPause(bool pause);

  // Engine services. system<T>() creates the service on first use.
  template <class T>
  T& system() {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    if (it != systemIndex_.end()) return *static_cast<T*>(it->second);
    auto s = std::make_unique<T>();
    T* raw = s.get();
    AddSystem(std::move(s), std::type_index(typeid(T)));
    return *raw;
  }
  template <class T>
  T* findSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Internal: lifetime plumbing used by GameObject and Behaviour.
  void OnComponentAttached(Component* c);
  void OnActiveChanged(GameObject* obj);
  void OnBehaviourEnabledChanged(Behaviour* b);
  void Reparent(GameObject* obj, GameObject* newParent, int index = -1);

  int behaviourCount() const { return static_cast<int>(lists_[kAllBehaviours].size()); }

  // Internal: scene loading, used by SceneManager.
  // Objects kept by every load (a root; marking a child moves it to the roots, keeping its world pose).
  void MarkPersistent(GameObject* obj);
  // Destroys every object that is not persistent, as Clear() does.
  void UnloadNonPersistent();
  struct LoadState {
    bool pending = false;
    bool loading = false;  // inside a load: further loads wait for the next frame's end
    std::string pendingPath;
    std::function<void()> betweenLevels;  // the pending request's, see SceneManager::Reload
    int completed = 0;  // loads done on this scene
  };
  LoadState& loadState() { return load_; }
  void setPath(std::string path) { path_ = std::move(path); }

 private:
  // The behaviour lists: every behaviour, and those that override each per-frame callback.
  enum CallbackList { kAllBehaviours, kFixedUpdateList, kUpdateList, kLateUpdateList, kListCount };

  void AddSystem(std::unique_ptr<SceneSystem> s, std::type_index key);
  void RunPhase(FramePhase p);
  void RunCallback(CallbackList list, void (Behaviour::*fn)());
  void ProcessStarts();
  void FixedSteps();
  void ProcessDestroys();
  void CompactLists();
  void RefreshActive(GameObject* obj, bool parentActive);
  void Activate(Behaviour* b);
  void Deactivate(Behaviour* b);
  // In the end-of-frame pass (`deferred`) the object leaves its siblings with the others of the pass, in one
  // pass over each parent's children (FreeDead), not one search and erase each.
  void DestroyNow(GameObject* obj, bool deferred = false);
  void FreeDead();
  void DestroyComponentNow(Component* c);
  void ForgetBehaviour(Behaviour* b);
  void CollectSubtree(GameObject* obj, std::vector<GameObject*>& out) const;
  std::vector<std::unique_ptr<GameObject>>* SiblingsOf(GameObject* obj);

  std::string name_;
  std::string path_;
  LoadState load_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> detached_;
  // Every behaviour, and those that override each per-frame callback, in creation order; null where
  // destroyed (compacted at the end of a frame that destroyed something).
  std::vector<Behaviour*> lists_[kListCount];
  std::vector<Behaviour*>& behaviours_ = lists_[kAllBehaviours];
  bool needsCompact_ = false;
  std::vector<Ref<Behaviour>> startQueue_;
  struct PendingDestroy {
    Ref<Object> target;
    bool isObject;
    double at;
  };
  std::vector<PendingDestroy> delayed_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
  float fixedAccumulator_ = 0;
  bool clearing_ = false;
  bool inFrame_ = false;
  // Parents (and root lists) holding objects destroyed by the pass, to compact once it is done.
  std::vector<GameObject*> deadParents_;
  bool deadRoots_ = false;
};

// The engine's free functions, on the current scene.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* c, float delay = 0);
GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
