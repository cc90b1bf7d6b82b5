// The character creator: the player it assembles from a template, or the level's own player it completes.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/mesh/Renderer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CanvasGroup.h"
#include "support/TestWorld.h"
#include "player/CharacterCreator.h"

namespace {

// A creator made inactive, so its fields are set before it wakes; carrying a CanvasGroup to hand on.
CharacterCreator* MakeCreator(TestWorld& world, GameObject* prefab, VirtualCamera* cam) {
  GameObject* g = world.Create("CharacterCreator");
  g->SetActive(false);
  auto* creator = g->AddComponent<CharacterCreator>();
  // With a null prefab the field keeps its default, which suits a level that already has its
  // player.
  if (prefab) creator->prefab.live = prefab;
  creator->vCamPlayer = cam;
  // An alpha of 0.25 serves as a marker: finding it on the player shows that the group's values
  // were carried over, not just that a group was added.
  g->AddComponent<CanvasGroup>()->alpha = 0.25f;
  return creator;
}

TEST(CharacterCreator, WithoutAPlayerItMakesOneFromTheTemplateWithBodyCapsuleCameraAndItsOwnComponents) {
  TestWorld world;
  GameObject* prefab = world.Create("Hero");  // a live template, not tagged
  GameObject* body = world.Create("Body", prefab);
  // For a shape one unit high, centre 0.9 and scale 1.8 span 0.9 - 0.9 = 0 to 0.9 + 0.9 = 1.8. The
  // capsule expected below follows from that: height 1.8, centre 1.8 / 2 = 0.9.
  body->transform()->setLocalPosition({0, 0.9f, 0});
  body->transform()->setLocalScale({0.6f, 1.8f, 0.6f});
  body->AddComponent<MeshRenderer>();
  auto* cam = world.Create("Camera")->AddComponent<VirtualCamera>();
  CharacterCreator* creator = MakeCreator(world, prefab, cam);
  // Activation alone must do the whole assembly: the checks follow without a world step in
  // between.
  creator->gameObject()->SetActive(true);

  GameObject* player = creator->player();
  ASSERT_NE(player, nullptr);
  // The template is itself a live object in the scene, so the player has to be a separate one.
  EXPECT_NE(player, prefab);
  EXPECT_EQ(player->name, "Player");
  EXPECT_EQ(player->tag, "Player");
  EXPECT_EQ(world.scene->FindWithTag("Player"), player);
  EXPECT_EQ(cam->follow.get(), player->transform());
  EXPECT_NE(player->GetComponent<Animator>(), nullptr);
  auto* rb = player->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(static_cast<int>(rb->constraints), 116);
  auto* capsule = player->GetComponent<CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_NEAR(capsule->height, 1.8f, 1e-4f);  // the body's top
  EXPECT_NEAR(capsule->center.y, 0.9f, 1e-4f);
  auto* group = player->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  EXPECT_EQ(player->GetComponent<CharacterCreator>(), nullptr) << "the creator itself stays where it is";
  EXPECT_FALSE(creator->gameObject()->activeSelf());
}

TEST(CharacterCreator, TheLevelsPlayerKeepsWhatItHasAndGetsOnlyWhatItLacks) {
  TestWorld world;
  GameObject* player = world.Create("Player");
  player->tag = "Player";
  auto* rb = player->AddComponent<Rigidbody>();
  // 84 differs from the 116 a newly made body gets in the test above, so overwriting the level's
  // own setting would show.
  rb->constraints = static_cast<RigidbodyConstraints>(84);
  player->AddComponent<BoxCollider>();
  // Likewise 0.8 against the creator's 0.25 tells a kept group from an overwritten one.
  player->AddComponent<CanvasGroup>()->alpha = 0.8f;
  CharacterCreator* creator = MakeCreator(world, nullptr, nullptr);
  creator->gameObject()->SetActive(true);

  EXPECT_EQ(creator->player(), player);
  EXPECT_EQ(player->GetComponents<Rigidbody>().size(), 1u);
  EXPECT_EQ(static_cast<int>(rb->constraints), 84);
  EXPECT_EQ(player->GetComponent<CapsuleCollider>(), nullptr) << "it has a collider already";
  EXPECT_EQ(player->GetComponents<CanvasGroup>().size(), 1u);
  EXPECT_FLOAT_EQ(player->GetComponent<CanvasGroup>()->alpha, 0.8f);
  EXPECT_NE(player->GetComponent<Animator>(), nullptr);
  // The search includes inactive objects, so a second creator copied onto the player would be
  // counted even if it were switched off.
  EXPECT_EQ(world.scene->FindObjectsOfType<CharacterCreator>(true).size(), 1u);
}

}  // namespace
