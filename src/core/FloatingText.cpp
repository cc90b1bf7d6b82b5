/*
 * Spawns a label that rises and fades, then has the scene destroy it, so callers have nothing to
 * clean up.
 */
#include "core/FloatingText.h"

#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

void FloatingText::Show(Scene* scene, const Vec3& at, const std::string& text, const Color& color) {
  if (!scene) return;
  GameObject* g = scene->CreateGameObject("FloatingText");
  g->transform()->setPosition(at);
  auto* label = g->AddComponent<TextMeshPro>();
  label->text = text;
  label->fontSize = 9;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = color;
  Tweens::Move(g->transform(), at + Vec3{0, kRise, 0}, kSeconds).SetEase(Ease::OutCubic);
  // Waits 60 % of the lifetime and fades over the other 40 %, ending as the object goes.
  Tweens::Fade(label, 0, kSeconds * 0.4f).SetDelay(kSeconds * 0.6f);
  scene->Destroy(g, kSeconds);
}
