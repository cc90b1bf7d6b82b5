// The meshes the renderer draws for each primitive: sized like the engine's bounds and wound outward (GL culls
// the other side, so an inward triangle is a hole in the picture).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/PrimitiveMeshes.h"

namespace {
Vec3 Pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }
Vec3 Nrm(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

void CheckMesh(const MeshData& m, const Bounds* want, bool flat, const char* name) {
  ASSERT_FALSE(m.vertices.empty()) << name;
  ASSERT_EQ(m.indices.size() % 3, 0u) << name;
  Vec3 lo = Pos(m.vertices[0]), hi = lo;
  for (auto& v : m.vertices) {
    lo = Vec3::Min(lo, Pos(v));
    hi = Vec3::Max(hi, Pos(v));
    EXPECT_NEAR(Nrm(v).magnitude(), 1.0f, 1e-4f) << name;
  }
  for (int a = 0; want && a < 3; ++a) {
    EXPECT_NEAR(lo[a], want->min()[a], 1e-4f) << name << " axis " << a;
    EXPECT_NEAR(hi[a], want->max()[a], 1e-4f) << name << " axis " << a;
  }
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.vertices.size());
    Vec3 a = Pos(m.vertices[m.indices[i]]), b = Pos(m.vertices[m.indices[i + 1]]), c = Pos(m.vertices[m.indices[i + 2]]);
    Vec3 face = Vec3::Cross(b - a, c - a);
    if (face.sqrMagnitude() < 1e-12f) continue;  // a pole's sliver
    // Outward: away from the centre for solids, along the stored normal for the flat ones.
    Vec3 out = flat ? Nrm(m.vertices[m.indices[i]]) : (a + b + c) / 3.0f;
    EXPECT_GT(Vec3::Dot(face, out), 0) << name << " triangle " << i / 3 << " is wound inward";
    for (size_t k = 0; k < 3; ++k)
      EXPECT_GT(Vec3::Dot(Nrm(m.vertices[m.indices[i + k]]), face), 0) << name << " normal against its face, triangle " << i / 3;
  }
}
}  // namespace

TEST(PrimitiveMeshes, FitTheEngineBoundsAndFaceOutward) {
  struct Case {
    PrimitiveMesh mesh;
    const char* name;
    bool flat;
  };
  for (const Case& c : {Case{PrimitiveMesh::Box, "box", false}, Case{PrimitiveMesh::Cylinder, "cylinder", false},
                        Case{PrimitiveMesh::Sphere, "sphere", false}, Case{PrimitiveMesh::Capsule, "capsule", false},
                        Case{PrimitiveMesh::Cone, "cone", false}, Case{PrimitiveMesh::Plane, "plane", true},
                        Case{PrimitiveMesh::Quad, "quad", true}}) {
    Bounds b = Renderer::PrimitiveBounds(c.mesh);
    CheckMesh(BuildPrimitiveMesh(c.mesh), &b, c.flat, c.name);
  }
  CheckMesh(BuildPuffMesh(), nullptr, false, "puff");  // a rough ball, any size near 1
}

// The shaped meshes of models fill the same unit box (the ring is 0.3 thick), wound outward; the ring is not
// convex and the wedge's slope runs through its centre, so their triangles are checked against their stored normals.
TEST(PrimitiveMeshes, ShapedMeshesFitTheUnitBoxAndFaceOutward) {
  struct Case {
    DrawShape shape;
    const char* name;
    float halfHeight;
    bool flat;
  };
  for (const Case& c : {Case{DrawShape::BevelBox, "bevelled box", 0.5f, false},
                        Case{DrawShape::RoundCylinder, "round cylinder", 0.5f, false},
                        Case{DrawShape::Taper, "taper", 0.5f, false}, Case{DrawShape::TaperBox, "taper box", 0.5f, false},
                        Case{DrawShape::Torus, "torus", 0.15f, true}, Case{DrawShape::Wedge, "wedge", 0.5f, true}}) {
    Bounds b({0, 0, 0}, {1, c.halfHeight * 2, 1});
    CheckMesh(BuildShapedMesh(c.shape), &b, c.flat, c.name);
  }
}

// The capsule is a capsule, not a ball: its straight middle keeps the full radius over half the height.
TEST(PrimitiveMeshes, CapsuleHasAStraightMiddle) {
  MeshData m = BuildPrimitiveMesh(PrimitiveMesh::Capsule);
  int straight = 0;
  for (auto& v : m.vertices)
    if (std::fabs(std::hypot(v.px, v.pz) - 0.5f) < 1e-4f && std::fabs(v.py) > 0.2f) ++straight;
  EXPECT_GE(straight, 2 * (kRoundSegments + 1));
}
