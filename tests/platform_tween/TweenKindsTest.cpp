/*
 * Checks what the different kinds of tween write to their targets: jumps, shakes, rotations,
 * colours, fades, fill, anchors and plain values through callbacks. Each test starts tweens,
 * advances the fixture's scene and compares the target with hand-computed midway and end values.
 * Jumps and shakes are sampled every 0.01 s, because their peaks and limits lie between the ends;
 * the others use the 0.1 s default step.
 */
#include <algorithm>

#include "TweenTestSupport.h"
#include "platform/mesh/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

TEST_F(TweenTest, JumpArcsToPowerAndLandsOnTheEnd) {
  Transform* t = Make("Barrel");
  Tweens::Jump(t, {4, 0, 2}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
  float peak = 0, xAtPeak = 0;
  for (int i = 0; i < 100; ++i) {
    scene.Frame(0.01f);
    Vec3 p = t->position();
    EXPECT_NEAR(p.z, p.x * 0.5f, 1e-4f);  // straight over the ground
    if (p.y > peak) {
      peak = p.y;
      xAtPeak = p.x;
    }
  }
  // Linear progress puts the top half way, at x = 4 / 2. One frame covers 0.04 in x, which the
  // 0.05 tolerance allows for.
  EXPECT_NEAR(peak, 2.0f, 1e-3f);
  EXPECT_NEAR(xAtPeak, 2.0f, 0.05f);
  ExpectVec(t->position(), {4, 0, 2});

  // Two jumps touch down half way; the default easing still lands exactly, also to a higher end.
  Transform* u = Make("Other");
  // The start and end are both the origin, so only the arcs move u. Each of the two takes 0.5 s,
  // which is five steps.
  Tweens::LocalJump(u, {0, 0, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
  Step(5);
  EXPECT_NEAR(u->localPosition().y, 0.0f, 1e-4f);
  Tween eased = Tweens::Jump(u, {1, 3, 0}, 1.0f, 1, 0.5f);
  Step(10);
  EXPECT_FALSE(eased.isActive());
  ExpectVec(u->position(), {1, 3, 0});
}

TEST_F(TweenTest, ShakeRotationStaysWithinStrengthAndReturnsToStart) {
  Transform* t = Make("Barrel");
  Quat start = Quat::Euler(0, 30, 0);
  t->setLocalRotation(start);
  Tween shake = Tweens::ShakeRotation(t, 0.2f, Vec3{0, 90, 0}, 10, 90, true);
  float maxAngle = 0;
  // 20 frames of 0.01 s fill the 0.2 s duration; the loop stops early if the shake ends before
  // that.
  for (int i = 0; i < 20 && shake.isActive(); ++i) {
    scene.Frame(0.01f);
    float a = Quat::Angle(start, t->localRotation());
    maxAngle = std::max(maxAngle, a);
    EXPECT_LE(a, 90.0f + 1e-2f);
    // Only yaw was asked for.
    EXPECT_NEAR(t->localRotation().x, 0.0f, 1e-5f);
    EXPECT_NEAR(t->localRotation().z, 0.0f, 1e-5f);
  }
  EXPECT_FALSE(shake.isActive());
  // A shake that never moved the barrel would pass the limits above, so it must also turn it by
  // more than 5 degrees.
  EXPECT_GT(maxAngle, 5.0f);
  EXPECT_LT(Quat::Angle(start, t->localRotation()), 1e-2f);
}

TEST_F(TweenTest, RotationsTakeTheShortWayAndEndExactly) {
  Transform* e = Make("Euler");
  Transform* q = Make("Quat");
  // 350 to 10 is 20 degrees by way of 0, so half way is 0; interpolating the raw angles would give
  // 180.
  e->setEulerAngles({0, 350, 0});
  Tweens::Rotate(e, Vec3{0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  q->setLocalRotation(Quat::Euler(0, 90, 0));
  Tweens::LocalRotate(q, Quat::identity(), 1.0f).SetEase(Ease::Linear);
  Step(5);
  EXPECT_NEAR(Quat::Angle(e->rotation(), Quat::Euler(0, 0, 0)), 0.0f, 1e-2f);  // through 0, not back through 180
  EXPECT_NEAR(Quat::Angle(q->localRotation(), Quat::Euler(0, 45, 0)), 0.0f, 1e-2f);
  Step(5);
  EXPECT_NEAR(Quat::Angle(e->rotation(), Quat::Euler(0, 10, 0)), 0.0f, 1e-2f);
  EXPECT_NEAR(Quat::Angle(q->localRotation(), Quat::identity()), 0.0f, 1e-2f);
}

TEST_F(TweenTest, ColourFillAnchorAndGenericTweensWriteTheirValues) {
  GameObject* ui = scene.CreateGameObject("Panel");
  auto* rt = ui->ReplaceTransform<RectTransform>();
  auto* img = ui->AddComponent<Image>();
  auto* txt = ui->AddComponent<TextMeshProUGUI>();
  auto* mr = scene.CreateGameObject("Box")->AddComponent<MeshRenderer>();
  img->fillAmount = 0.5f;
  rt->anchoredPosition = {0, -2000};
  float generic = 0, virtualValue = -1;
  int delayed = 0;

  Tweens::Color(img, Color{1, 0.3f, 0.3f, 1}, 1.0f).SetEase(Ease::Linear);
  Tweens::Fade(txt, 0.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::Color(mr, Color{0, 0, 1, 1}, 1.0f).SetEase(Ease::Linear);
  // The delay equals the length of the colour tween on the same material, so the two write alpha
  // one after the other: 1 until 1 s, then down to 0.5 at 2 s.
  Tweens::Fade(mr, 0.5f, 1.0f).SetEase(Ease::Linear).SetDelay(1.0f);
  Tweens::FillAmount(img, 1.0f, 1.0f).SetEase(Ease::OutBack);  // overshooting curve, clamped fill
  Tweens::AnchorPosY(rt, 0.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return generic; }, [&](float v) { generic = v; }, 8.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::Float(10, 20, 1.0f, [&](float v) { virtualValue = v; }).SetEase(Ease::Linear);
  Tween call = Tweens::DelayedCall(0.3f, [&] { ++delayed; });

  Step(3);
  EXPECT_EQ(delayed, 1);
  EXPECT_FALSE(call.isActive());
  // At 0.5 s the linear tweens are half way: green (1 + 0.3) / 2 = 0.65, anchor -2000 / 2 = -1000,
  // virtual value (10 + 20) / 2 = 15.
  Step(2);
  EXPECT_NEAR(img->color.g, 0.65f, 1e-4f);
  EXPECT_NEAR(txt->color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(mr->material().color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(rt->anchoredPosition.y, -1000.0f, 1e-2f);
  EXPECT_NEAR(generic, 4.0f, 1e-4f);
  EXPECT_NEAR(virtualValue, 15.0f, 1e-4f);
  // OutBack is above 1 through this second half: at 0.5 s it is about 1.088, which unclamped would
  // fill 0.5 + 0.5 * 1.088 = 1.044.
  for (int i = 0; i < 5; ++i) {
    Step(1);
    EXPECT_LE(img->fillAmount, 1.0f);
  }
  EXPECT_NEAR(img->fillAmount, 1.0f, 1e-6f);
  EXPECT_NEAR(mr->material().color.a, 1.0f, 1e-4f);  // the fade waits for its delay
  Step(10);
  EXPECT_NEAR(mr->material().color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(rt->anchoredPosition.y, 0.0f, 1e-4f);
  EXPECT_EQ(delayed, 1);
  EXPECT_EQ(Active(), 0);

  // A material index the renderer does not have is refused.
  EXPECT_FALSE(Tweens::Color(mr, Color{}, 1.0f, 3).isActive());
}
