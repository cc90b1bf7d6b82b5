/*
 * Spawns a short-lived box object for each accepted launch and hands its motion to tweens; between
 * calls it keeps just the last take-off time.
 */
#include "core/FlyingBill.h"

#include "platform/mesh/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StaticState.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

namespace {
float g_last = -1e9f;
void Reset() { g_last = -1e9f; }
}  // namespace

REGISTER_STATIC(FlyingBill, StaticLifetime::Run, &Reset);

void FlyingBill::Launch(Scene* scene, const Vec3& from, const Vec3& to) {
  if (!scene) return;
  float now = Time::unscaledTime();
  // A refused call leaves g_last alone, so calls at 0, 0.05 and 0.10 s launch the first and the
  // third.
  if (now - g_last < kGapSeconds) return;
  g_last = now;
  GameObject* g = scene->CreateGameObject("FlyingBill");
  Transform* t = g->transform();
  t->setPosition(from);
  t->setLocalScale({0.5f, 0.05f, 0.25f});
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = PrimitiveMesh::Box;
  r->model = "Bill";
  r->material().color = Color(0.30f, 0.68f, 0.32f, 1);
  Tweens::Jump(t, to, 1.0f, 1, kSeconds).SetEase(Ease::Linear);
  Tweens::Rotate(t, Vec3{0, 360, 0}, kSeconds);
  // Shares kSeconds with both tweens, so the bill goes as it lands.
  scene->Destroy(g, kSeconds);
}
