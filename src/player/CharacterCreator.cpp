#include "player/CharacterCreator.h"

#include <algorithm>

#include "core/SceneUtility.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/log/Log.h"
#include "platform/mesh/Renderer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Instantiate.h"

using Velmor::Engines::Dravik::Base::VelmorAddComponent;
using Velmor::Engines::Dravik::Base::VelmorInstantiate;

namespace {
bool HasComponentOfType(GameObject& g, const TypeInfo* type) {
  for (const auto& c : g.components())
    if (TypeOfObject(c.get()) == type) return true;
  return false;
}
}  // namespace

void CharacterCreator::Awake() {
  Scene* scene = gameObject()->scene();
  GameObject* p = scene ? scene->FindWithTag("Player") : nullptr;
  // 1. The level's player, or one made from the template.
  if (!p && !prefab.empty()) {
    p = VelmorInstantiate(prefab, nullptr);
    if (p) {
      p->tag = "Player";
      p->name = "Player";
    }
  }
  if (!p) {
    Log::Warning("[PLAYER] {0}: no object tagged \"Player\" and no template to make one from", gameObject()->path());
    gameObject()->SetActive(false);
    return;
  }
  player_ = p;
  // 2. The camera follows it.
  if (VirtualCamera* cam = vCamPlayer.get()) cam->follow = p->transform();
  // 3, 4. An animator and a body that stays upright at its height.
  if (!p->GetComponent<Animator>()) VelmorAddComponent<Animator>(p);
  if (!p->GetComponent<Rigidbody>()) {
    auto* body = VelmorAddComponent<Rigidbody>(p);
    body->constraints = static_cast<RigidbodyConstraints>(kPlayerConstraints);
  }
  // 5. A capsule as tall as the highest of its models.
  if (!p->GetComponent<Collider>()) {
    float top = 0;
    for (Renderer* r : p->GetComponentsInChildren<Renderer>(true)) top = std::max(top, r->bounds().max().y);
    auto* capsule = VelmorAddComponent<CapsuleCollider>(p);
    capsule->height = top;
    capsule->center = Vec3{0, top / 2, 0};
  }
  // 6. What the creator carries besides itself, copied onto the player where it has none of that kind.
  for (const auto& own : gameObject()->components()) {
    Component* c = own.get();
    const TypeInfo* type = TypeOfObject(c);
    if (c == this || dynamic_cast<Transform*>(c) || !type || !type->addTo || HasComponentOfType(*p, type)) continue;
    if (Component* copy = type->addTo(*p)) CopyComponentValues(*c, *copy);
  }
  // 7. Done.
  gameObject()->SetActive(false);
}

REGISTER_TYPE(CharacterCreator) {
  t.Field("prefab", &CharacterCreator::prefab);
  t.Field("vCamPlayer", &CharacterCreator::vCamPlayer);
}
