#pragma once
// What the 3D pass draws this frame, gathered from the scene: every enabled MeshRenderer / SkinnedMeshRenderer
// on an active object as its primitive with its colour and world transform, grouped by mesh for instanced
// drawing, plus the engine state the player must see, shown procedurally:
// - an Animator with a "Speed" float bobs its renderers as they walk (states named like "Walk" too);
// - its layer 1 weight is a carrying pose: objects named "...Arm..."/"...Hand..." below it swing forward, and a
//   body without arms gets two forearms reaching forward;
// - objects named "Fill..." below an Animator show its layer 1 weight as a fill height instead (a tank), and a
//   SkinnedMeshRenderer with blend shape weights shows weight 0 (0..100) the same way;
// - a renderer naming a model is drawn as the model's parts; parts with roles move with the animator above
//   (legs and arms walk, carry and sit; wheels roll; spinners turn);
// - a moving object with an Animator gets a blob shadow on the ground (DrawList::blobs);
// - a ParticleSystem with live particles shows them as small puffs;
// - with a view set, renderers standing between the camera and an object with KeepInSight (the player) are
//   drawn faded, so a roof or a tall stack never hides it (the signs over it fade in UiPainter).
// Everything here is plain math on the scene; MeshBatches turns the list into GL draws.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/mesh/Renderer.h"

class Scene;
class GameObject;
class ParticleSystem;
class Rope;
class ModelLibrary;

// The primitives, the puff mesh of particles and the shaped meshes of models (DrawShape, in that order).
enum class DrawMesh { Box, Cylinder, Sphere, Capsule, Cone, Plane, Quad, Puff, BevelBox, RoundCylinder, Taper, TaperBox, Torus, Wedge };
constexpr int kDrawMeshCount = 14;
constexpr int kFirstShapedMesh = 8;
DrawMesh DrawMeshOf(PrimitiveMesh m);

// Ground materials the shader paints from world position (no texture memory): a material's `mainTexture` names
// one ("sand", "asphalt", "road" = asphalt with lane markings along its long side, "concrete", "grass",
// "water"); any other name, or none, is a plain colour.
enum class Surface { Plain, Sand, Asphalt, Road, Concrete, Grass, Water };
constexpr int kSurfaceCount = 7;
Surface SurfaceOf(const std::string& mainTexture);

// One instance as the shader reads it.
struct DrawInstance {
  float model[16];  // column-major
  float color[4];
  float emission[4];  // rgb, then the Surface
};

struct DrawList {
  // Opaque instances by mesh; "mirrored" ones (negative scale) are wound the other way.
  std::array<std::vector<DrawInstance>, kDrawMeshCount> opaque, mirrored;
  // Opaque instances with a ground material, by Surface and mesh (index 0, Plain, stays empty).
  std::array<std::array<std::vector<DrawInstance>, kDrawMeshCount>, kSurfaceCount> surfaced;
  struct Transparent {
    DrawMesh mesh;
    bool mirrored;
    float depth;  // distance from the camera, drawn far to near
    DrawInstance instance;
  };
  std::vector<Transparent> transparent;
  // Soft dark discs on the ground under moving things (objects with an Animator and a Rigidbody or a
  // NavMeshAgent: the player, workers, cars, vehicles):
  // the shadows drawn where the sun's shadow map is off.
  std::vector<DrawInstance> blobs;
  Vec3 cameraPosition;
  // Instances wholly outside the view are dropped (their bounding sphere against the frustum's planes), and
  // so are those whose transform holds NaN or infinity; both count in `culled`.
  bool cull = false;
  std::array<std::array<float, 4>, 6> planes{};
  int culled = 0;

  void SetView(const Vec3& cameraPosition, const Mat4& viewProjection);

  void Clear();
  size_t size() const;
  void Add(DrawMesh mesh, const Mat4& model, const Color& color, const Color& emission = Color::black(),
           Surface surface = Surface::Plain);
  // The shape filled up to `fill` (0..1) of its height: a pale shell with the filled part in full colour.
  void AddFilled(DrawMesh mesh, const Mat4& model, const Color& color, const Color& emission, float fill);
};

// The procedural pose of a character in its own axes (no scale): walking bob for `speed` (0..1) at `time`
// seconds, leaning back a little while carrying (`carry` 0..1).
Mat4 CharacterPose(float speed, float carry, float time);
// An arm's swing forward for `carry` 0..1, in the character's axes about its shoulder (the top of its mesh).
Mat4 ArmSwing(float carry);
// Where the puffs of a particle system are: one instance per live particle (at most kMaxPuffs).
constexpr int kMaxPuffs = 256;
void AddParticlePuffs(DrawList& out, const ParticleSystem& ps, double time);
// A rope as a chain of thin tubes through its points.
void AddRope(DrawList& out, const Rope& rope);

// Clears `out` (keeping its view) and fills it from every root of the scene. `time` drives the procedural motion.
// With `models`, renderers that name a model are drawn as it (ModelLibrary.h); without, as their primitives.
void CollectScene(const Scene& scene, double time, DrawList& out, ModelLibrary* models = nullptr);
