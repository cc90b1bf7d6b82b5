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
// A small low-poly ball for particle puffs.
MeshData BuildPuffMesh();
