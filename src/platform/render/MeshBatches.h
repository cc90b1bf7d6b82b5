#pragma once
// The 3D pass: one vertex array per mesh and one instanced draw per mesh (all barrels, bills or tires of a
// level in a single call), lit by the sun with a shadow map (a depth pass of the opaque instances from the sun,
// over the ground the camera looks at, before the picture) and a sky/ground ambient fill, soft enough that
// shadowed sides still read from the game's high camera. Ground materials (Surface) are painted in the shader
// from world position and a generated noise texture, each by a program of its own (drawn after what stands
// on it, so hidden ground is never shaded); far things fade into the background colour (haze), so the world has an edge.
#include <array>
#include <vector>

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

  // Water's swell follows this clock (seconds).
  void SetTime(float seconds) { time_ = seconds; }
  // Shadows on (default) or off; off, or on a driver without depth framebuffers, the world is drawn unshadowed.
  void SetShadows(bool on) { shadowsWanted_ = on; }
  bool shadows() const { return shadows_ && shadowsWanted_; }

  // Towards the sun: from behind the camera's left, high, so shadows fall forward and to the right.
  static constexpr Vec3 kSunDirection{-0.3844f, 0.8542f, -0.3502f};
  static constexpr int kShadowMapSize = 1024;

  // Instances and draw calls of the last Draw (the shadow pass included; its instances apart).
  int lastShadowInstances() const { return lastShadowInstances_; }
  int lastInstances() const { return lastInstances_; }
  int lastDrawCalls() const { return lastDrawCalls_; }

 private:
  struct Mesh {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei indexCount = 0;
    GLsizeiptr instanceCapacity = 0;
  };
  void DrawInstances(Mesh& mesh, const DrawInstance* data, size_t count, bool mirrored);
  Mat4 SunView(const CameraView& view) const;
  void DrawShadowMap(const DrawList& list, const Mat4& sun);

  std::array<Mesh, kDrawMeshCount> meshes_{};
  // One program per Surface: 0 plain, then each ground material.
  struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, lightDir = -1, camera = -1, lightViewProjection = -1, fogColor = -1, time = -1, shadows = -1;
  };
  std::array<Program, kSurfaceCount> programs_{};
  GLuint shadowProgram_ = 0, shadowFramebuffer_ = 0, shadowTexture_ = 0, noiseTexture_ = 0;
  GLint uShadowLightViewProjection_ = -1;
  bool ready_ = false, shadows_ = false, shadowsWanted_ = true;
  float time_ = 0;
  static constexpr float kFlatHalfHeight = 0.05f;  // instances lower than 0.1 cast no shadow
  std::vector<DrawInstance> casters_;
  int lastInstances_ = 0, lastDrawCalls_ = 0, lastShadowInstances_ = 0;
};
