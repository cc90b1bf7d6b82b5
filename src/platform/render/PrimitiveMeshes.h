#pragma once
// Vertex data of the primitive meshes a Renderer names, in the same unit sizes as Renderer::PrimitiveBounds:
// centred on the origin, size 1 (the plane 10 x 10 in XZ, the quad 1 x 1 in XY facing -Z). Curved shapes keep
// their segment counts small: on a software rasteriser vertices are what a full level pays for.
#include <cstdint>
#include <vector>

#include "platform/mesh/Renderer.h"

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // triangles; cross(b - a, c - a) points out of the shape
};

constexpr int kRoundSegments = 16;  // around cylinders, cones, spheres and capsules

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh);

// The shaped meshes models are made of, in the same unit box (centred, size 1):
// - BevelBox: a box with its edges cut at 45 degrees, 0.08 deep;
// - RoundCylinder: a drum, the cylinder with its rims rounded off;
// - Taper: a cylinder narrowing to 0.6 of its width at the top; TaperBox: the same for a box;
// - Torus: a ring in XZ, the tube 0.3 of the diameter (y -0.15..0.15: scale y by 1/0.3 to fill the box);
// - Wedge: a ramp rising towards -Z, extruded along X.
enum class DrawShape { BevelBox, RoundCylinder, Taper, TaperBox, Torus, Wedge };
constexpr int kDrawShapeCount = 6;
MeshData BuildShapedMesh(DrawShape shape);
// A small low-poly ball for particle puffs.
MeshData BuildPuffMesh();
