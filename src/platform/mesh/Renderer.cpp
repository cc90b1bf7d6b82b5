/*
 * Registers the renderer types and their fields for reflection, and computes the boxes of
 * primitive meshes. The world box is derived on each call from the primitive's unit box and the
 * object's current matrix, so nothing is cached that could go stale. Blend shape weights live in a
 * list that grows only as far as the highest index set.
 */
#include "platform/mesh/Renderer.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

REGISTER_RECORD(Material) {
  t.Field("color", &Material::color);
  t.Field("mainTexture", &Material::mainTexture);
  t.Field("textureScale", &Material::textureScale);
  t.Field("emission", &Material::emission);
}
REGISTER_TYPE(Renderer) {
  t.Field("mesh", &Renderer::mesh);
  t.Field("materials", &Renderer::materials);
  t.Field("model", &Renderer::model);
}
REGISTER_TYPE(MeshRenderer) {}
REGISTER_TYPE(SkinnedMeshRenderer) { t.Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights); }

Material& Renderer::material() {
  if (materials.empty()) materials.emplace_back();
  return materials.front();
}

Bounds Renderer::PrimitiveBounds(PrimitiveMesh m) {
  switch (m) {
    case PrimitiveMesh::Plane: return Bounds({0, 0, 0}, {10, 0, 10});
    case PrimitiveMesh::Quad: return Bounds({0, 0, 0}, {1, 1, 0});
    default: return Bounds({0, 0, 0}, {1, 1, 1});
  }
}

Bounds Renderer::localBounds() const { return PrimitiveBounds(mesh); }

Bounds Renderer::bounds() const {
  Bounds lb = localBounds();
  const Mat4& m = transform()->localToWorldMatrix();
  Vec3 mn = lb.min(), mx = lb.max();
  // Starts at the transformed minimum corner and adds the other seven, since under rotation any
  // corner can be the outermost. Bits of i pick the maximum per axis: i = 5 gives (max x, min y,
  // max z).
  Bounds out(m.MultiplyPoint(mn), {0, 0, 0});
  for (int i = 1; i < 8; ++i) {
    Vec3 p{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    out.Encapsulate(m.MultiplyPoint(p));
  }
  return out;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= kMaxBlendShapes) {
    Log::Warning("SkinnedMeshRenderer {0}: no blend shape {1}", gameObject()->path(), index);
    return;
  }
  // Setting index 3 on an empty list makes four entries, the first three 0.
  if (static_cast<size_t>(index) >= blendShapeWeights.size()) blendShapeWeights.resize(static_cast<size_t>(index) + 1, 0.0f);
  blendShapeWeights[static_cast<size_t>(index)] = Mathf::Clamp(weight, 0.0f, 100.0f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= blendShapeWeights.size()) return 0.0f;
  return blendShapeWeights[static_cast<size_t>(index)];
}
