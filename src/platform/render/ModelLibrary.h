#pragma once
// Models: what the window draws in place of a renderer's primitive when the renderer names one (`model`), a small
// composition of shaped meshes with a palette, read from content/models/<Name>.json the first time it is drawn
// (never on the headless path: the game itself only keeps the name).
//
//   // The barrel: a drum in the product's colour with two dark rims.
//   { "space": "unit",
//     "palettes": [ { "rim": [0.2, 0.2, 0.22] } ],
//     "parts": [
//       { "shape": "RoundCylinder", "size": [1, 0.96, 1], "color": "material" },
//       { "shape": "Torus", "at": [0, 0.3, 0], "size": [1.02, 0.1, 1.02], "color": "rim" } ] }
//
// - "space": "unit" (default): parts are placed in the primitive's unit box and follow the object's whole
//   transform, scale included (a barrel, a wheel); "object": parts are in metres in the object's frame without
//   its own scale (parents' scales still apply), from "origin" (a character standing on its feet).
// - "keepPrimitive": true draws the renderer's own shape (and its fill) too; the parts are additions (a tank's
//   ladder and pipes round its fill).
// - A part: "shape" (Box, Cylinder, Sphere, Capsule, Cone, BevelBox, RoundCylinder, Taper, TaperBox, Torus,
//   Wedge; see PrimitiveMeshes.h), "at" (its centre), "size", "rotation" (Euler degrees), "color", "role",
//   "pivot" (where a role turns it; default its centre), "spin" (deg/s for role "spin"), "glow" (0..1 of its
//   colour added as emission: lamps, screens); with role "cycle", "keys", "axis" and "state".
// - "color": a palette entry's name, "material" (the renderer's colour, which code may change: a car's paint),
//   "material*0.6" (that colour darkened or brightened by the factor), or [r, g, b].
// - "palettes": one or more sets of named colours; an object with several takes one by its id, so customers and
//   cars vary and each keeps its own.
// - "oneOf": ["CarSedan", "CarPickup"] instead of parts: each object takes one of these models by its id (the
//   same way as palettes), so a stream of cars comes in several kinds.
// - Roles move parts from the state of the nearest Animator above (ScenePresentation.h): "legL"/"legR" and
//   "armL"/"armR" swing with the walking speed (arms hold forward while carrying, legs fold while sitting),
//   "wheel" rolls with the distance the object moves along its way, "spin" turns about the part's y at `spin`,
//   "cycle" turns about "axis" (default [1, 0, 0]) through "keys" ([[seconds, degrees], ...]) by the time the
//   animator has been in its current state, while that state is the one named "state" (a robotic arm's fingers
//   closing at its grab and opening at its release).
//
// A recipe that cannot be read or names an unknown shape, colour or role logs one line naming the file and the
// fault and is treated as absent: the primitive is drawn, nothing crashes.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/math/Math.h"
#include "platform/render/ScenePresentation.h"

enum class PartRole { None, LegLeft, LegRight, ArmLeft, ArmRight, Wheel, Spin, Cycle };

struct ModelPart {
  DrawMesh mesh = DrawMesh::Box;
  Vec3 at{};
  Vec3 size{1, 1, 1};
  Quat rotation = Quat::identity();
  // The colour: palette entry `paletteIndex`, else the material's times `materialFactor`, else `color`.
  int paletteIndex = -1;
  bool fromMaterial = false;
  float materialFactor = 1;
  Color color = Color::white();
  float glow = 0;  // [Limit: 0..1]
  PartRole role = PartRole::None;
  Vec3 pivot{};
  float spin = 0;  // deg/s
  // Role "cycle": degrees about `axis` by the animator's time in its current state (keys of [seconds, degrees],
  // in time order, held after the last), only while that state is named `state` (any state when empty).
  std::vector<Vec2> keys;
  Vec3 axis{1, 0, 0};
  std::string state;
};

struct ModelRecipe {
  bool unitSpace = true;
  Vec3 origin{};
  bool keepPrimitive = false;
  std::vector<std::string> colorNames;          // the palette entries' names
  std::vector<std::vector<Color>> palettes;     // each as long as colorNames
  std::vector<ModelPart> parts;
  bool hasLimbs = false;                        // some part is an arm or a leg
  std::vector<std::string> oneOf;               // a choice of models instead of parts

  // The colour of `part` with palette `variant` (any number: taken modulo the palettes) and the material colour.
  Color ColorOf(const ModelPart& part, uint32_t variant, const Color& material) const;
};

// Reads a recipe; on a fault returns nullopt and says what is wrong in `error` ("parts[2]: unknown shape \"Cube\"").
std::optional<ModelRecipe> ParseModelRecipe(const Json& json, std::string& error);

class ModelLibrary {
 public:
  // Models under `root`/models (the content root when empty).
  explicit ModelLibrary(std::string root = {});
  // The recipe named `name`, read on the first ask; null for a name without a readable recipe (logged once).
  // "none" is the model of a renderer whose shape another part's model covers: it draws nothing.
  const ModelRecipe* Find(const std::string& name);
  static bool IsNone(const std::string& name) { return name == "none"; }

 private:
  std::string root_;
  std::map<std::string, std::optional<ModelRecipe>> loaded_;
};
