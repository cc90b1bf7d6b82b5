#pragma once
// The 3D pass: one vertex array per primitive mesh and one instanced draw per mesh (all barrels, bills or
// tires of a level in a single call), lit by one directional light with a sky/ground ambient fill and a
// wrapped diffuse term, soft enough that boxes read clearly from the game's high camera.
#include <array>

#include "platform/render/CameraView.h"
#include "platform/render/Gl.h"
#include "platform/render/ScenePresentation.h"

class MeshBatches {
 public:
  MeshBatches() = default;
  ~MeshBatches();
  MeshBatches(const MeshBatches&) = delete;
  MeshBatches& operator=(const MeshBatches&) = delete;

  // Compiles the shader and uploads the meshes; needs a current GL 3.3 core context. False (and logged) on
  // failure.
  bool Init();
  void Shutdown();
  // Clears the bound framebuffer to `background` and draws the list with depth testing.
  void Draw(const DrawList& list, const CameraView& view, const Color& background, int width, int height);

  // Instances and draw calls of the last Draw.
  int lastInstances() const { return lastInstances_; }
  int lastDrawCalls() const { return lastDrawCalls_; }

 private:
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei indexCount = 0;
    GLsizeiptr instanceCapacity = 0;
  };
  void DrawInstances(Mesh& mesh, const DrawInstance* data, size_t count, bool mirrored);

  std::array<Mesh, kDrawMeshCount> meshes_{};
  GLuint program_ = 0;
  GLint uViewProjection_ = -1, uLightDir_ = -1, uCamera_ = -1;
  bool ready_ = false;
  int lastInstances_ = 0, lastDrawCalls_ = 0;
};
