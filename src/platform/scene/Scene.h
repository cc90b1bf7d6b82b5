#pragma once
// The scene owns every game object, runs the frame in a fixed order and delivers the lifetime callbacks.
//
// Frame order (see Frame()):
//   Start for behaviours enabled since the last frame, fixed steps (FixedUpdate, fixed-step routines,
//   physics, trigger/collision callbacks), input, Update, routines, tweens, navigation, LateUpdate,
//   render, end-of-frame routines, deferred destruction.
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

// An engine service that takes part in the frame (routines, physics, tweens, navigation, ...).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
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

  // A new active object. With a parent it joins the parent; otherwise it becomes a root. When `live`
  // is false and there is no parent the object is held detached (no callbacks) until Attach().
  GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr, bool live = true);
  // Places a detached object under a parent (or at the root); Awake/OnEnable run in hierarchy order.
  void Attach(GameObject* obj, Transform* parent, bool worldPositionStays = false);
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
  // dying tree's OnDisable/OnDestroy move into it or create in it go with it; OnDestroy comes once.
  void Destroy(GameObject* obj, float delay = 0);
  void Destroy(Component* c, float delay = 0);
  void DestroyImmediate(GameObject* obj);
  void DestroyImmediate(Component* c);
  // Removes everything (scene unload); OnDisable/OnDestroy run as for Destroy.
  void Clear();

  // One frame; the unscaled delta in seconds.
  void Frame(float unscaledDelta);
  // Only the parts of a frame before Update (Start and the fixed steps); tests use it rarely.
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

  int behaviourCount() const { return static_cast<int>(lists_[0].size()); }

 private:
  void AddSystem(std::unique_ptr<SceneSystem> s, std::type_index key);
  void RunPhase(FramePhase p);
  void RunCallback(int list, void (Behaviour::*fn)());
  void ProcessStarts();
  void FixedSteps();
  void ProcessDestroys();
  void RefreshActive(GameObject* obj, bool parentActive);
  void Activate(Behaviour* b);
  void Deactivate(Behaviour* b);
  void DestroyNow(GameObject* obj);
  void DestroyComponentNow(Component* c);
  void ForgetBehaviour(Behaviour* b);
  void CollectSubtree(GameObject* obj, std::vector<GameObject*>& out) const;
  std::vector<std::unique_ptr<GameObject>>* SiblingsOf(GameObject* obj);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> detached_;
  // Every behaviour, and those that override each per-frame callback, in creation order; null where
  // destroyed (compacted at the end of a frame that destroyed something).
  std::vector<Behaviour*> lists_[4];
  std::vector<Behaviour*>& behaviours_ = lists_[0];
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
};

// The engine's free functions, on the current scene.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* c, float delay = 0);
GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
