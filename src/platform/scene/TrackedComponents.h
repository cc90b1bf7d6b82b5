#pragma once
// Every component of one type in a scene, kept up to date as components are added and destroyed, for code
// that asks "which Ts are there?" often (the autoplay bot) and must not walk the whole tree each time.
//
//   for (MoneyInteractor* z : scene.system<TrackedComponents<MoneyInteractor>>().items()) ...
//
// The list holds inactive ones too (filter on activeInHierarchy()); its order is not the hierarchy's. Transforms
// are not tracked: a RectTransform swapped in for the plain one is not announced as an addition.
#include <algorithm>
#include <vector>

#include "platform/scene/Scene.h"

template <class T>
class TrackedComponents : public SceneSystem {
 public:
  const std::vector<T*>& items() {
    if (!scanned_) {
      // Made on first use: what the scene already holds.
      scanned_ = true;
      scene->ForEachObject([this](GameObject& g) {
        for (auto& c : g.components()) OnComponentAttached(c.get());
      });
    }
    return items_;
  }

  void OnComponentAttached(Component* c) override {
    if (!scanned_) return;
    if (T* t = scene_detail::ComponentCast<T>(c)) items_.push_back(t);
  }
  void OnComponentDestroyed(Component* c) override {
    if (T* t = scene_detail::ComponentCast<T>(c))
      items_.erase(std::remove(items_.begin(), items_.end(), t), items_.end());
  }

 private:
  std::vector<T*> items_;
  bool scanned_ = false;
};
