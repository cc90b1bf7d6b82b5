/*
 * Checks how wall segments and floor slabs get their place and size from UI-style rects laid flat
 * on the ground, and that the result outlives the layout components that made it. The small tests
 * build a panel in code, run Init on its group and compare the meshes in world space with
 * hand-worked numbers. The last test loads the level's own walls, records their stored transforms,
 * lays them out again and compares the two. Throughout, a rect's x and y lie on the ground, and a
 * mesh's local z carries the wall's height.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "dressing/Walls.h"
#include "platform/mesh/Renderer.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/LayoutGroup.h"
#include "support/Expect.h"
#include "support/TestWorld.h"

namespace {
// Runs the authoring layout on every creator below `root`.
void LayOut(GameObject* root) {
  for (WallsCreator* c : root->GetComponentsInChildren<WallsCreator>(true)) {
    // The search from a creator also reaches groups under another creator nested below it. Taking
    // a group only when its nearest creator is this one keeps a nested group from being laid out
    // with the outer creator's height and thickness. The floors below follow the same rule.
    for (WallGroup* g : c->GetComponentsInChildren<WallGroup>(true))
      if (g->GetComponentInParent<WallsCreator>(true) == c) g->Init(c);
    for (FloorData* f : c->GetComponentsInChildren<FloorData>(true))
      if (f->GetComponentInParent<WallsCreator>(true) == c) f->Init(c);
  }
}

// Non-owning pointers into the world that built the panel. Once frames have run and the layout
// parts are stripped, group and walls point at destroyed components; from then on only root and
// the mesh objects may be used.
struct Panel {
  GameObject* root;
  WallGroup* group;
  std::vector<WallData*> walls;
  std::vector<GameObject*> meshes;
};

// A 10 x 4 panel lying on the ground at the origin (its up is north) with one row of three walls along its top.
Panel MakePanel(TestWorld& w, bool horizontal) {
  Panel p;
  p.root = w.Create("Area");
  p.root->transform()->setRotation(Quat::Euler(90, 0, 0));
  auto* rt = p.root->ReplaceTransform<RectTransform>();
  rt->sizeDelta = {10, 4};
  p.root->AddComponent<WallsCreator>();
  GameObject* side = w.Create("Side", p.root);
  auto* srt = side->ReplaceTransform<RectTransform>();
  if (horizontal) {
    // Stretched over the full top edge with its pivot on that edge, the row is 10 wide, and a
    // change of its depth moves the southern side while the outer face stays at z = 2.
    srt->anchorMin = {0, 1}, srt->anchorMax = {1, 1}, srt->pivot = {0.5f, 1}, srt->sizeDelta = {0, 1};
    side->AddComponent<HorizontalLayoutGroup>();
  } else {
    // The same idea on the left edge: 4 long, with the outer face held at x = -5.
    srt->anchorMin = {0, 0}, srt->anchorMax = {0, 1}, srt->pivot = {0, 0.5f}, srt->sizeDelta = {1, 0};
    side->AddComponent<VerticalLayoutGroup>();
  }
  p.group = side->AddComponent<WallGroup>();
  for (int i = 0; i < 3; ++i) {
    GameObject* wall = w.Create("Wall_" + std::to_string(i + 1), side);
    wall->ReplaceTransform<RectTransform>();
    auto* d = wall->AddComponent<WallData>();
    GameObject* mesh = w.Create("Mesh", wall);
    mesh->AddComponent<MeshRenderer>();
    d->wallMesh = mesh;
    p.walls.push_back(d);
    p.meshes.push_back(mesh);
  }
  return p;
}
}  // namespace

// The two cuts are percentages along the side, and the three shares are the stretches before,
// between and after them. Cuts of 10 and 30 give 0.1, 0.2 and 0.7; in a column the children run
// from the top while the cuts count from the bottom, so the order turns round to 0.7, 0.2, 0.1.
TEST(Walls, CutPointsShareTheSideAndReadFromTheOtherEndInAColumn) {
  struct Case {
    Vec2 cut;
    bool horizontal;
    std::array<float, 3> want;
  } cases[] = {
      {{40, 60}, true, {0.4f, 0.2f, 0.4f}},
      {{0, 100}, true, {0, 1, 0}},  // one full-length middle segment
      {{10, 30}, true, {0.1f, 0.2f, 0.7f}},
      {{10, 30}, false, {0.7f, 0.2f, 0.1f}},
  };
  for (const Case& c : cases) {
    auto got = WallGroup::Weights(c.cut, c.horizontal);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-6f) << c.cut.x << "," << c.cut.y << " " << i;
  }
}

TEST(Walls, InitStretchesEachSegmentOverItsShareAndRaisesItByTheWallHeight) {
  TestWorld w;
  Panel p = MakePanel(w, true);
  auto* creator = p.root->GetComponent<WallsCreator>();
  creator->height = 2;
  creator->thickness = 0.5f;
  p.walls[2]->thickness = 0.25f;  // its own beats the creator's; it stays centred in the row
  // Init also sets the row's depth to the creator's 0.5, so the row covers z from 1.5 to 2 and its
  // centre line is 1.75. The third wall keeps that centre although it is only 0.25 thick. Half the
  // height of 2 puts the centres at y = 1.
  p.group->Init(creator);
  // A 10-long north side at z = 2: segments 4, 2 and 4 long from the west, 0.5 thick, rising from 0 to 2.
  struct Want {
    Vec3 centre;
    Vec3 size;
  } want[] = {{{-3, 1, 1.75f}, {4, 0.5f, 2}}, {{0, 1, 1.75f}, {2, 0.5f, 2}}, {{3, 1, 1.75f}, {4, 0.25f, 2}}};
  for (int i = 0; i < 3; ++i) {
    Transform* m = p.meshes[static_cast<size_t>(i)]->transform();
    EXPECT_TRUE(Near(m->position(), want[i].centre, 1e-4f)) << i << ": " << m->position().x << ", "
                                                               << m->position().y << ", " << m->position().z;
    EXPECT_TRUE(Near(m->lossyScale(), want[i].size, 1e-4f)) << i;
    // Stretched along the ground, so the box's z is the height.
    EXPECT_TRUE(Near(m->rotation() * Vec3::forward(), {0, -1, 0}, 1e-4f)) << i;
  }
}

TEST(Walls, AColumnInheritsThicknessFromGroupThenCreator) {
  TestWorld w;
  Panel p = MakePanel(w, false);
  auto* creator = p.root->GetComponent<WallsCreator>();  // thickness 0.1 and height 1 by default
  p.group->Init(creator);
  // The west side (x = -5), 4 long, cut at 40 and 60 % read from the south: 1.6, 0.8 and 1.6 from the north.
  float z[] = {2 - 0.8f, 0, -2 + 0.8f};
  float len[] = {1.6f, 0.8f, 1.6f};
  for (int i = 0; i < 3; ++i) {
    Transform* m = p.meshes[static_cast<size_t>(i)]->transform();
    // Half of the 0.1 thickness in from the west edge, and half of the height of 1 above the
    // ground. In a column the length is on the mesh's local y and the thickness on x, the reverse
    // of a row.
    EXPECT_TRUE(Near(m->position(), {-5 + 0.05f, 0.5f, z[i]}, 1e-4f)) << i;
    EXPECT_TRUE(Near(m->lossyScale(), {0.1f, len[i], 1}, 1e-4f)) << i;
  }
  // The walls have no thickness of their own here, so the group's value now wins over the
  // creator's 0.1. Running Init a second time replaces the earlier result instead of adding to it.
  p.group->thickness = 0.3f;
  p.group->Init(creator);
  EXPECT_NEAR(p.meshes[0]->transform()->lossyScale().x, 0.3f, 1e-5f);
}

TEST(Walls, TheLayoutMachineryIsStrippedAfterTheFirstFrameAndTheWallsStay) {
  TestWorld w;
  Panel p = MakePanel(w, true);
  GameObject* floor = w.Create("Floor", p.root);
  floor->AddComponent<FloorData>();
  floor->AddComponent<MeshRenderer>();
  LayOut(p.root);
  std::vector<Vec3> before;
  for (GameObject* m : p.meshes) before.push_back(m->transform()->position());
  Vec3 floorAt = floor->transform()->position();
  EXPECT_TRUE(Near(floor->transform()->lossyScale(), {10, 4, 0.01f}, 1e-5f));
  EXPECT_NEAR(floorAt.y, 0.005f, 1e-5f);  // the slab's top at yOffset

  w.step();
  w.step();
  EXPECT_EQ(p.root->GetComponentsInChildren<WallData>(true).size(), 0u);
  EXPECT_EQ(p.root->GetComponentsInChildren<WallGroup>(true).size(), 0u);
  EXPECT_EQ(p.root->GetComponentsInChildren<FloorData>(true).size(), 0u);
  EXPECT_EQ(p.root->GetComponentsInChildren<LayoutGroup>(true).size(), 0u);
  EXPECT_EQ(p.root->GetComponent<WallsCreator>(), nullptr);
  // Resizing the area would drag the walls along if their meshes still took their places from its
  // rect.
  dynamic_cast<RectTransform*>(p.root->transform())->sizeDelta = {30, 30};
  w.step();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(p.meshes[i]->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_TRUE(Near(p.meshes[i]->transform()->position(), before[i], 1e-6f)) << i;
  }
  EXPECT_TRUE(Near(floor->transform()->position(), floorAt, 1e-6f));
}

// The level's walls stand where the layout puts them. On a mismatch the message lists the transforms to store.
TEST(Walls, TheLevelsWallsAreWhatTheLayoutMakes) {
  TestWorld w;
  std::vector<std::string> problems;
  GameObject* root = LoadTemplate(*w.scene, "dressing/PlayAreaWalls", nullptr, &problems);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(problems.empty());
  root->transform()->setPosition({0, 0, -40});
  root->transform()->setRotation(Quat::Euler(90, 0, 0));
  // The stored values must be copied before LayOut, which overwrites these same transforms.
  std::vector<std::pair<GameObject*, std::array<Vec3, 3>>> stored;
  for (WallData* d : root->GetComponentsInChildren<WallData>(true)) {
    GameObject* m = d->wallMesh.get();
    ASSERT_NE(m, nullptr) << d->gameObject()->path();
    stored.push_back({m, {m->transform()->localPosition(), m->transform()->localEulerAngles(), m->transform()->localScale()}});
  }
  ASSERT_EQ(stored.size(), 12u);
  LayOut(root);
  std::string fix;
  for (auto& [m, was] : stored) {
    Transform* t = m->transform();
    // Orientations are compared by where they send two axes, because different Euler angles can
    // mean the same turn: (180, 0, 0) and (0, 180, 180) are one example. Forward and up together
    // leave no freedom for a roll.
    bool same = Near(t->localPosition(), was[0], 1e-3f) && Near(t->localScale(), was[2], 1e-3f) &&
                Near(Quat::Euler(was[1]) * Vec3::forward(), t->localRotation() * Vec3::forward(), 1e-4f) &&
                Near(Quat::Euler(was[1]) * Vec3::up(), t->localRotation() * Vec3::up(), 1e-4f);
    if (same) continue;
    char line[256];
    Vec3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
    std::snprintf(line, sizeof line, "%s: \"position\": [%g, %g, %g], \"rotation\": [%g, %g, %g], \"scale\": [%g, %g, %g]\n",
                  m->path().c_str(), p.x, p.y, p.z, e.x, e.y, e.z, s.x, s.y, s.z);
    fix += line;
  }
  EXPECT_TRUE(fix.empty()) << "store these wall transforms:\n" << fix;
  // The edge closes the area: x -60..60 and z -140..60 seen from above.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (auto& [m, was] : stored) {
    Vec3 c = m->transform()->position(), s = m->transform()->lossyScale();
    // With the height on z, the larger of x and y is the wall's length. A row has it on x and a
    // column on y, which lies along the world's z.
    bool alongX = s.x > s.y;
    float hx = alongX ? s.x / 2 : s.y / 2, hz = alongX ? s.y / 2 : s.x / 2;
    (void)hz;
    // Rows reach half their length to either side of their centre; columns count with their centre
    // line, which lies inside the rows' ends.
    minX = std::min(minX, c.x - (alongX ? hx : 0)), maxX = std::max(maxX, c.x + (alongX ? hx : 0));
    minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
  }
  EXPECT_NEAR(minX, -60, 1e-3f);
  EXPECT_NEAR(maxX, 60, 1e-3f);
  // In z the centre lines are measured, so the end rows are expected 0.3 inside the area's edges
  // at -140 and 60.
  EXPECT_NEAR(minZ, -140 + 0.3f, 1e-3f);
  EXPECT_NEAR(maxZ, 60 - 0.3f, 1e-3f);
}
