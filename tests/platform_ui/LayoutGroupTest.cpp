#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace {
// A 400 x 100 row (or 100 x 400 column) at the origin with three children of 50 x 20; returns the children's
// lower left and upper right corners relative to the group's top left corner (y grows downwards here).
struct Placed {
  float left, top, right, bottom;
};

template <class Group>
std::vector<Placed> Lay(Vec2 size, RectOffset padding, float spacing, TextAnchor align, bool expandW, bool expandH,
                        int hiddenIndex = -1) {
  Scene scene;
  GameObject* g = scene.CreateGameObject("Group");
  auto* rt = g->ReplaceTransform<RectTransform>();
  rt->sizeDelta = size;
  auto* group = g->AddComponent<Group>();
  group->padding = padding;
  group->spacing = spacing;
  group->childAlignment = align;
  group->childForceExpandWidth = expandW;
  group->childForceExpandHeight = expandH;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 3; ++i) {
    GameObject* c = scene.CreateGameObject("C" + std::to_string(i), rt);
    auto* crt = c->ReplaceTransform<RectTransform>();
    crt->sizeDelta = {50, 20};
    crt->pivot = {0.3f, 0.8f};  // the pivot must not move the boxes
    if (i == hiddenIndex) c->SetActive(false);
    kids.push_back(crt);
  }
  group->Rebuild();
  std::vector<Placed> out;
  for (auto* k : kids) {
    if (!k->gameObject()->activeSelf()) continue;
    auto c = k->GetWorldCorners();
    out.push_back({c[0].x + size.x / 2, size.y / 2 - c[2].y, c[2].x + size.x / 2, size.y / 2 - c[0].y});
  }
  return out;
}

void ExpectPlaced(const std::vector<Placed>& got, const std::vector<std::pair<float, float>>& leftTop) {
  ASSERT_EQ(got.size(), leftTop.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].left, leftTop[i].first, 1e-2f);
    EXPECT_NEAR(got[i].top, leftTop[i].second, 1e-2f);
    EXPECT_NEAR(got[i].right - got[i].left, 50.0f, 1e-2f);  // sizes are kept
    EXPECT_NEAR(got[i].bottom - got[i].top, 20.0f, 1e-2f);
  }
}
}  // namespace

TEST(LayoutGroup, HorizontalRowsUsePaddingSpacingAndAlignment) {
  RectOffset pad{10, 10, 5, 5};
  // Packed from the top left.
  ExpectPlaced(Lay<HorizontalLayoutGroup>({400, 100}, pad, 5, TextAnchor::UpperLeft, false, false),
               {{10, 5}, {65, 5}, {120, 5}});
  // Packed in the middle: content 160 wide in 400, padding symmetric.
  ExpectPlaced(Lay<HorizontalLayoutGroup>({400, 100}, pad, 5, TextAnchor::MiddleCenter, false, false),
               {{120, 40}, {175, 40}, {230, 40}});
  // Right and bottom.
  ExpectPlaced(Lay<HorizontalLayoutGroup>({400, 100}, pad, 5, TextAnchor::LowerRight, false, false),
               {{230, 75}, {285, 75}, {340, 75}});
  // Force-expanded cells share the 220 spare pixels; each child sits in its cell by the alignment.
  float cell = 50 + 220.0f / 3;
  ExpectPlaced(Lay<HorizontalLayoutGroup>({400, 100}, pad, 5, TextAnchor::UpperLeft, true, true),
               {{10, 5}, {10 + cell + 5, 5}, {10 + 2 * (cell + 5), 5}});
  float off = (cell - 50) / 2;
  ExpectPlaced(Lay<HorizontalLayoutGroup>({400, 100}, pad, 5, TextAnchor::MiddleCenter, true, true),
               {{10 + off, 40}, {10 + cell + 5 + off, 40}, {10 + 2 * (cell + 5) + off, 40}});
  // Inactive children take no cell.
  ExpectPlaced(Lay<HorizontalLayoutGroup>({400, 100}, pad, 5, TextAnchor::UpperLeft, false, false, 1),
               {{10, 5}, {65, 5}});
}

TEST(LayoutGroup, VerticalColumnsStackDownwards) {
  RectOffset pad{4, 0, 10, 0};
  ExpectPlaced(Lay<VerticalLayoutGroup>({100, 400}, pad, 8, TextAnchor::UpperLeft, false, false),
               {{4, 10}, {4, 38}, {4, 66}});
  // Centred in the 96 pixels right of the padding.
  ExpectPlaced(Lay<VerticalLayoutGroup>({100, 400}, pad, 8, TextAnchor::UpperCenter, false, false),
               {{27, 10}, {27, 38}, {27, 66}});
  // Content 76 high, centred in the 390 below the top padding.
  ExpectPlaced(Lay<VerticalLayoutGroup>({100, 400}, pad, 8, TextAnchor::MiddleLeft, false, false),
               {{4, 167}, {4, 195}, {4, 223}});
}

TEST(LayoutGroup, LaysOutEveryFrameWithoutBeingAsked) {
  Scene scene;
  GameObject* g = scene.CreateGameObject("Row");
  auto* rt = g->ReplaceTransform<RectTransform>();
  rt->sizeDelta = {300, 50};
  auto* group = g->AddComponent<HorizontalLayoutGroup>();
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  GameObject* a = scene.CreateGameObject("A", rt);
  a->ReplaceTransform<RectTransform>()->sizeDelta = {40, 40};
  scene.Frame(0.016f);
  GameObject* b = scene.CreateGameObject("B", rt);
  auto* brt = b->ReplaceTransform<RectTransform>();
  brt->sizeDelta = {40, 40};
  scene.Frame(0.016f);
  EXPECT_NEAR(brt->GetWorldCorners()[0].x, -150.0f + 40.0f, 1e-3f);
  a->SetActive(false);
  scene.Frame(0.016f);
  EXPECT_NEAR(brt->GetWorldCorners()[0].x, -150.0f, 1e-3f);
}
