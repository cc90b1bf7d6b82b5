#pragma once
// Renderers of primitive meshes. A mesh is a unit primitive (size 1, centred on the origin; the plane is
// 10 x 10 in XZ); the object's scale gives it its size. Materials are plain records the window reads.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

enum class PrimitiveMesh { Box, Cylinder, Sphere, Capsule, Cone, Plane, Quad };

template <>
struct EnumNames<PrimitiveMesh> {
  static std::vector<std::string> names() { return {"Box", "Cylinder", "Sphere", "Capsule", "Cone", "Plane", "Quad"}; }
};

struct Material {
  REFLECT_RECORD(Material)
  Color color = Color::white();
  std::string mainTexture;  // a named procedural texture; empty: plain colour
  Vec2 textureScale{1, 1};  // tiling
  Color emission = Color::black();
};

class Renderer : public Behaviour {
  REFLECT(Renderer, Behaviour)
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  std::vector<Material> materials{Material{}};
  // The window draws this model (content/models/<model>.json) in place of the primitive; "none": nothing, its
  // shape being part of another renderer's model. Bounds, queries and headless runs keep the primitive.
  std::string model;

  // The first material; one is added when the list is empty, so there always is one.
  Material& material();
  // The mesh's own box, and its axis-aligned box in world space through the transform.
  Bounds localBounds() const;
  Bounds bounds() const;
  static Bounds PrimitiveBounds(PrimitiveMesh mesh);

 protected:
  Renderer() = default;
};

class MeshRenderer : public Renderer {
  REFLECT(MeshRenderer, Renderer)
 public:
  MeshRenderer() = default;
};

// A mesh with blend shapes; the window shows their weights (0..100) as fill heights.
class SkinnedMeshRenderer : public Renderer {
  REFLECT(SkinnedMeshRenderer, Renderer)
 public:
  SkinnedMeshRenderer() = default;
  std::vector<float> blendShapeWeights;

  // Clamped to 0..100; the list grows to reach `index` (up to kMaxBlendShapes).
  void SetBlendShapeWeight(int index, float weight);
  // 0 for a shape never set.
  float GetBlendShapeWeight(int index) const;
  static constexpr int kMaxBlendShapes = 64;
};
