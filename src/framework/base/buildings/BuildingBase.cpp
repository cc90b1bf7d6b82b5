#include "framework/base/buildings/BuildingBase.h"

#include "core/SceneUtility.h"
#include "framework/base/buildings/ConstructorBase.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/log/Log.h"
#include "platform/mesh/Renderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"

namespace Velmor::Engines::Dravik::Base {

namespace {
// Renderers, bodies and particle systems are parts of the engine, not scripts of the building: switching
// them off would hide the building while it appears. Colliders have a cache of their own.
bool IsScript(Behaviour* b) {
  return !dynamic_cast<ConstructorBase*>(b) && !dynamic_cast<Collider*>(b) && !dynamic_cast<Renderer*>(b) &&
         !dynamic_cast<Rigidbody*>(b) && !dynamic_cast<ParticleSystem*>(b);
}

std::vector<Ref<ConstructorBase>> ConstructorsBelow(GameObject* root) {
  std::vector<Ref<ConstructorBase>> out;
  for (ConstructorBase* c : root->GetComponentsInChildren<ConstructorBase>(true)) out.emplace_back(c);
  return out;
}
}  // namespace

void BuildingBase::Init(BuildingBase* _owner, std::string _name, bool _animate) {
  SetName(gameObject(), _name);
  owner = _owner;
  // Constructors first: the ones hidden by the refresh are not cached below and never touched by
  // SetActivities.
  for (auto& c : ConstructorsBelow(gameObject())) {
    if (!c) continue;
    c->Init(this);
    c->available = !_animate;
  }
  RefreshConstructors();
  cachedActivities.clear();
  cachedColliders.clear();
  for (Behaviour* b : gameObject()->GetComponentsInChildren<Behaviour>(false))
    if (IsScript(b)) cachedActivities.push_back({b, b->enabled()});
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(false)) cachedColliders.push_back({c, c->enabled()});
  if (_animate) Animate();
}

void BuildingBase::Animate() { SetActivities(true); }

void BuildingBase::RefreshConstructors() {
  for (auto& c : ConstructorsBelow(gameObject()))
    if (c) c->Refresh();
}

void BuildingBase::SetActivities(bool _state) {
  for (auto& c : ConstructorsBelow(gameObject()))
    if (c) c->available = true;
  for (auto& e : cachedActivities)
    if (Behaviour* b = e.behaviour.get()) b->setEnabled(e.enabled && _state);
  for (auto& e : cachedColliders)
    if (Collider* c = e.collider.get()) c->setEnabled(_state && e.enabled);
}

void BuildingBase::AppearOver(float seconds) {
  SetActivities(false);
  Log::Debug("[BUILD] {0} appears over {1} s", storageKey(), seconds);
  transform()->setLocalScale(Vec3{0, 0, 0});
  Ref<BuildingBase> self = this;
  // It rises a little past its size and settles back (a bounce). A building destroyed meanwhile ends its
  // tween without the callback.
  Tweens::Scale(transform(), Vec3::one(), seconds).SetEase(Ease::OutBack).OnComplete([self] {
    if (BuildingBase* b = self.get()) b->SetActivities(true);
  });
}

std::string BuildingBase::storageKey() const {
  if (BuildingBase* o = owner.get(); o && o != this) return o->storageKey() + "_" + gameObject()->name;
  return gameObject()->name;
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::BuildingBase;
REGISTER_TYPE(BuildingBase) {}
