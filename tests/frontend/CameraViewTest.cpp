// The world-to-GL conversion: left-handed world, right-handed clip space, nothing mirrored.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/ScenePresentation.h"
#include "support/TestWorld.h"

namespace {
struct Clip {
  float x, y, z;  // normalised device coordinates
};
Clip Project(const CameraView& v, const Vec3& p) {
  const auto& m = v.viewProjection.m;
  float c[4];
  for (int r = 0; r < 4; ++r) c[r] = m[r][0] * p.x + m[r][1] * p.y + m[r][2] * p.z + m[r][3];
  return {c[0] / c[3], c[1] / c[3], c[2] / c[3]};
}

CameraView LookingAlongZ() {
  CameraLens lens;
  lens.fieldOfView = 60;
  return MakeCameraView({0, 0, -10}, Quat::identity(), lens, 16.0f / 9.0f);
}
}  // namespace

TEST(CameraView, PlusXShowsRightPlusYUpAndNearBeforeFar) {
  CameraView v = LookingAlongZ();
  EXPECT_GT(Project(v, {3, 0, 0}).x, 0.1f);
  EXPECT_LT(Project(v, {-3, 0, 0}).x, -0.1f);
  EXPECT_GT(Project(v, {0, 3, 0}).y, 0.1f);
  EXPECT_LT(Project(v, {0, -3, 0}).y, -0.1f);
  Clip nearP = Project(v, {0, 0, -5}), farP = Project(v, {0, 0, 20});
  EXPECT_LT(nearP.z, farP.z);  // depth test keeps the nearer one
  EXPECT_GT(nearP.z, -1.0f);
  EXPECT_LT(farP.z, 1.0f);
  // Turned to face +X (yaw 90), what lies at +Z from the camera is on its left.
  CameraView turned = MakeCameraView({0, 0, 0}, Quat::Euler(0, 90, 0), CameraLens{}, 1);
  EXPECT_NEAR(Project(turned, {10, 0, 0}).x, 0, 1e-4f);
  EXPECT_LT(Project(turned, {10, 0, 4}).x, -0.1f);
}

// Screen points agree with the engine's own projection, which click routing and world canvases use.
TEST(CameraView, WorldToScreenMatchesTheCameraComponent) {
  TestWorld w;
  GameObject* g = w.Create("Cam");
  g->tag = Camera::kMainCameraTag;
  auto* cam = g->AddComponent<Camera>();
  cam->fieldOfView = 50;
  g->transform()->setPosition({2, 22, -18});
  g->transform()->setRotation(Quat::Euler(50, 20, 0));
  Vec2 screen{1280, 720};
  CameraView v = MakeCameraView(cam, screen.x / screen.y);
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{5, 1, 3}, Vec3{-7, 0, 10}}) {
    Vec3 a = v.WorldToScreen(p, screen), b = cam->WorldToScreenPoint(p, screen);
    EXPECT_NEAR(a.x, b.x, 0.05f);
    EXPECT_NEAR(a.y, b.y, 0.05f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }
}

// The box's face towards the camera must come out with the winding GL keeps (culling would drop it otherwise).
TEST(CameraView, FacesTowardsTheCameraKeepTheFrontWinding) {
  CameraView v = LookingAlongZ();
  MeshData box = BuildPrimitiveMesh(PrimitiveMesh::Box);
  int front = 0;
  for (size_t i = 0; i < box.indices.size(); i += 3) {
    const MeshVertex& a = box.vertices[box.indices[i]];
    if (a.nz > -0.5f) continue;  // the -Z face looks at a camera on the -Z side
    Clip p[3];
    for (int k = 0; k < 3; ++k) {
      const MeshVertex& m = box.vertices[box.indices[i + static_cast<size_t>(k)]];
      p[k] = Project(v, {m.px, m.py, m.pz});
    }
    float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    EXPECT_EQ(area < 0, kFrontFacesClockwise) << "triangle " << i / 3;
    ++front;
  }
  EXPECT_EQ(front, 2);
}

TEST(CameraView, CullingDropsOnlyWhatLiesOutsideTheView) {
  CameraView v = LookingAlongZ();
  DrawList list;
  list.SetView(v.position, v.viewProjection);
  auto add = [&](Vec3 at, Vec3 scale = Vec3::one(), DrawMesh mesh = DrawMesh::Box) {
    list.Add(mesh, Mat4::TRS(at, Quat::identity(), scale), Color::white());
  };
  add({0, 0, 0});        // in front
  add({0, 0, -20});      // behind the camera
  add({60, 0, 0});       // far to the right
  add({9.5f, 0, 0}, {4, 4, 4});  // its centre is outside, its side reaches in
  add({0, -30, 40}, {10, 1, 10}, DrawMesh::Plane);  // a big plane whose middle is out of view
  EXPECT_EQ(list.culled, 2);
  EXPECT_EQ(list.opaque[static_cast<size_t>(DrawMesh::Box)].size(), 2u);
  EXPECT_EQ(list.opaque[static_cast<size_t>(DrawMesh::Plane)].size(), 1u);
  // What no frustum can hold (a NaN or infinite position, a scale that overflows) is dropped as well, so the
  // GPU and the transparent sort by distance never see it.
  size_t before = list.size();
  const float nan = std::nanf("");
  add({nan, 0, 0});
  add({0, 0, INFINITY});
  add({0, 0, 0}, {3e38f, 3e38f, 3e38f});
  add({0, 0, 0}, {nan, 1, 1});
  list.Add(DrawMesh::Sphere, Mat4::TRS({nan, 0, 0}, Quat::identity(), Vec3::one()), {1, 1, 1, 0.5f});
  EXPECT_EQ(list.size(), before);
  EXPECT_TRUE(list.transparent.empty());
  EXPECT_EQ(list.culled, 2 + 5);
}
