#pragma once
// Assembles the player character where a level does not place one itself: the object tagged "Player" (or, with
// none, a copy of `prefab` named and tagged "Player"), followed by the player's virtual camera, with an
// animator, a rigid body (rotation frozen on every axis and the height fixed: constraints 116) and a capsule as
// tall as its models, when it lacks them; every other component on the creator's own object that the player
// lacks is copied onto it, field by field. The creator's object then switches itself off. The oil level places
// its player from the "Player" template and has no creator.
#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class VirtualCamera;

class CharacterCreator : public Behaviour {
  REFLECT(CharacterCreator, Behaviour)
 public:
  static constexpr int kPlayerConstraints = 116;

  TemplateRef prefab;
  Ref<VirtualCamera> vCamPlayer;

  void Awake() override;
  // The player it assembled (null before Awake or when there was nothing to assemble from).
  GameObject* player() const { return player_.get(); }

 private:
  Ref<GameObject> player_;
};
