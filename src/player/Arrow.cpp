#include "player/Arrow.h"

#include <cmath>

#include "core/SceneUtility.h"

void Arrow::SetTarget(Transform* _target) {
  target = _target;
  targetSet = true;
  initialDistance = _target ? VectorExtensions::DistanceXZ(transform()->position(), _target->position()) : 0.0f;
}

void Arrow::Start() {
  // It lives in world space so that the player's turning does not swing it.
  transform()->SetParent(nullptr, true);
}

Color Arrow::ColorForDistance(float distance, float initialDistance) {
  // Set right at the target: nothing left to walk.
  float r = initialDistance > 0 ? Mathf::Clamp01(distance / initialDistance) : (distance > 0 ? 1.0f : 0.0f);
  float hue = 120.0f * (1 - r);  // 0 red, 60 yellow, 120 green
  float h = hue / 60.0f;
  float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
  if (h < 1) return {1, x, 0, 1};
  return {x, 1, 0, 1};
}

void Arrow::Update() {
  if (!targetSet || !target) {
    if (renderer) renderer->setEnabled(false);
    return;
  }
  if (renderer) renderer->setEnabled(true);
  Transform* t = transform();
  if (player) t->setPosition(player->position());
  Vec3 d = target->position() - t->position();
  d.y = 0;
  if (d.sqrMagnitude() > 1e-12f) t->setRotation(Quat::LookRotation(d));
  if (renderer) {
    Color c = ColorForDistance(VectorExtensions::DistanceXZ(t->position(), target->position()), initialDistance);
    c.a = renderer->material().color.a;
    renderer->material().color = c;
  }
}

REGISTER_TYPE(Arrow) {
  t.Field("player", &Arrow::player);
  t.Field("target", &Arrow::target);
  t.Field("targetSet", &Arrow::targetSet);
  t.Field("renderer", &Arrow::renderer);
  t.Field("initialDistance", &Arrow::initialDistance);
}
