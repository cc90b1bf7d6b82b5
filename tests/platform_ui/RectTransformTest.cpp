/*
 * Checks how a rectangle is worked out from anchors, pivot, offset and size, against numbers
 * worked out by hand. A table of cases runs under one fixed parent, comparing both the rectangle
 * in its own space and its corners in the world. Later tests nest stretched rectangles, scale and
 * resize their ancestors, and then put a canvas at the root, where the screen size passed to the
 * corner query decides the scale.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
void ExpectXY(const Vec3& a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// The size is the anchor span plus sizeDelta, and rect is measured from the pivot. In the top
// strip case the anchors span 400 x 0, so the size is 400 x 30 and rect starts at (-200, -30). The
// pivot lands at (0, 100) + (0, -5) = (0, 95), which puts the lower left corner at (-200, 65).
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect rect;            // own space
  Vec2 lowerLeft, upperRight;  // in the parent's space (the parent stands at the origin)
};

// Parent: 400 x 200, pivot in the middle, so its rectangle runs from (-200, -100) to (200, 100).
const RectCase kCases[] = {
    {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {-50, -25}, {50, 25}},
    {"bottom left point, pivot in its corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-190, -80}, {-90, -30}},
    {"top right point, pivot in its corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {-50, -50, 50, 50}, {140, 40}, {190, 90}},
    {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -80, 380, 160}, {-190, -80}, {190, 80}},
    {"top strip hanging from its pivot", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}, {-200, -30, 400, 30}, {-200, 65}, {200, 95}},
    {"middle half column, pivot bottom left", {0.25f, 0}, {0.75f, 1}, {0, 0}, {5, 0}, {0, 0}, {0, 0, 200, 200}, {-95, -100}, {105, 100}},
};
}  // namespace

TEST(RectTransform, RectsFollowAnchorsPivotAndSize) {
  Scene scene;
  GameObject* parent = scene.CreateGameObject("Parent");
  auto* prt = parent->ReplaceTransform<RectTransform>();
  // With no parent to stretch against, sizeDelta alone is the size; the centred pivot comes from
  // the defaults.
  prt->sizeDelta = {400, 200};
  for (const RectCase& c : kCases) {
    SCOPED_TRACE(c.name);
    GameObject* g = scene.CreateGameObject(c.name, prt);
    auto* rt = g->ReplaceTransform<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    Rect r = rt->rect();
    EXPECT_NEAR(r.x, c.rect.x, 1e-3f);
    EXPECT_NEAR(r.y, c.rect.y, 1e-3f);
    EXPECT_NEAR(r.width, c.rect.width, 1e-3f);
    EXPECT_NEAR(r.height, c.rect.height, 1e-3f);
    auto corners = rt->GetWorldCorners();
    ExpectXY(corners[0], c.lowerLeft);
    // Corners run lower left, upper left, upper right, lower right, so the two in between mix
    // coordinates from the table.
    ExpectXY(corners[1], {c.lowerLeft.x, c.upperRight.y});
    ExpectXY(corners[2], c.upperRight);
    ExpectXY(corners[3], {c.upperRight.x, c.lowerLeft.y});
  }
}

TEST(RectTransform, NestedRectsScaleAroundTheirPivotAndFollowTheParentsSize) {
  Scene scene;
  GameObject* root = scene.CreateGameObject("Root");
  auto* rrt = root->ReplaceTransform<RectTransform>();
  rrt->sizeDelta = {400, 200};
  GameObject* panel = scene.CreateGameObject("Panel", rrt);
  auto* p = panel->ReplaceTransform<RectTransform>();
  p->anchorMin = {0, 0};
  p->anchorMax = {1, 1};
  p->sizeDelta = {-100, -100};  // 300 x 100
  GameObject* bar = scene.CreateGameObject("Bar", p);
  auto* b = bar->ReplaceTransform<RectTransform>();
  b->anchorMin = {0, 0};
  // Both anchors lie on the panel's bottom edge: the width stretches to 300, while the height is
  // sizeDelta's 10 alone.
  b->anchorMax = {1, 0};
  b->pivot = {0.5f, 0};
  b->sizeDelta = {0, 10};
  ExpectXY(b->GetWorldCorners()[0], {-150, -50});
  ExpectXY(b->GetWorldCorners()[2], {150, -40});
  // The panel popping in: a scale tween on it shrinks everything inside around the panel's pivot.
  panel->transform()->setLocalScale({0.5f, 0.5f, 1});
  ExpectXY(b->GetWorldCorners()[0], {-75, -25});
  ExpectXY(b->GetWorldCorners()[2], {75, -20});
  // Growing the root widens the stretched children.
  rrt->sizeDelta = {600, 200};
  // 600 - 100 = 500: rect() leaves out the panel's scale, which is still 0.5 here.
  EXPECT_NEAR(b->rect().width, 500.0f, 1e-3f);
  // Axis 0 is the width. The anchors still span 500, so reaching 450 takes a sizeDelta.x of -50.
  b->SetSizeWithCurrentAnchors(0, 450);
  EXPECT_NEAR(b->rect().width, 450.0f, 1e-3f);
}

TEST(RectTransform, ScreenCanvasMapsToPixelsByItsReferenceResolution) {
  Scene scene;
  GameObject* c = scene.CreateGameObject("HUD");
  c->ReplaceTransform<RectTransform>();
  auto* canvas = c->AddComponent<Canvas>();
  canvas->referenceResolution = {1080, 1920};
  // At 0 only the width ratio counts: 540 / 1080 gives the 0.5 used below.
  canvas->matchWidthOrHeight = 0;
  GameObject* g = scene.CreateGameObject("Money", c->transform());
  auto* rt = g->ReplaceTransform<RectTransform>();
  rt->anchorMin = rt->anchorMax = {1, 1};
  rt->pivot = {1, 1};
  rt->anchoredPosition = {-20, -20};
  rt->sizeDelta = {200, 100};

  // Half the reference size: everything at half scale, pinned to the top right corner.
  auto k = rt->GetWorldCorners({540, 960});
  // Pixels count from the lower left: (540, 960) less half of the 20 margin. The 200 x 100 box
  // then covers 100 x 50 pixels.
  ExpectXY(k[2], {530, 950});
  ExpectXY(k[0], {430, 900});
  // Unknown screen (headless): the canvas is its reference resolution.
  ExpectXY(rt->GetWorldCorners()[2], {1060, 1900});
  Rect root = dynamic_cast<RectTransform*>(c->transform())->rect();
  EXPECT_NEAR(root.width, 1080.0f, 1e-3f);

  // Landscape window: a log-blend between width and height ratios.
  canvas->matchWidthOrHeight = 0.5f;
  // The two ratios are inverse to each other, so the even blend comes to 1.
  EXPECT_NEAR(canvas->ScaleFactor({1920, 1080}), std::sqrt((1920.0f / 1080) * (1080.0f / 1920)), 1e-4f);
  canvas->matchWidthOrHeight = 1;
  EXPECT_NEAR(canvas->ScaleFactor({1920, 1080}), 1080.0f / 1920, 1e-4f);
}
