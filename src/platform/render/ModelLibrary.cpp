/*
 * Turns model JSON into recipes and keeps them by name. Find reads and parses a file on the first
 * request and stores the outcome, failure included, so later requests are a map lookup.
 * ParseModelRecipe stops at its first fault and must read the palettes before the parts, because
 * ReadPart resolves each colour name to an index into the first palette's names. Fault texts
 * travel upwards: ReadPart says what is wrong, the parser adds which part, and Find logs it with
 * the path. ColorOf later turns a stored index or material factor into a colour.
 */
#include "platform/render/ModelLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace {
struct ShapeName {
  const char* name;
  DrawMesh mesh;
};
// Names are matched exactly, case included, so "box" is refused as unknown.
constexpr ShapeName kShapes[] = {
    {"Box", DrawMesh::Box},           {"Cylinder", DrawMesh::Cylinder},   {"Sphere", DrawMesh::Sphere},
    {"Capsule", DrawMesh::Capsule},   {"Cone", DrawMesh::Cone},           {"BevelBox", DrawMesh::BevelBox},
    {"RoundCylinder", DrawMesh::RoundCylinder}, {"Taper", DrawMesh::Taper}, {"TaperBox", DrawMesh::TaperBox},
    {"Torus", DrawMesh::Torus},       {"Wedge", DrawMesh::Wedge},
};

struct RoleName {
  const char* name;
  PartRole role;
};
// PartRole::None has no name here: a part gets it only by leaving "role" out.
constexpr RoleName kRoles[] = {
    {"legL", PartRole::LegLeft}, {"legR", PartRole::LegRight}, {"armL", PartRole::ArmLeft},
    {"armR", PartRole::ArmRight}, {"wheel", PartRole::Wheel},  {"spin", PartRole::Spin},
    {"cycle", PartRole::Cycle},
};

// Sets the message and yields false, so a check can report and leave in one return statement.
bool Fail(std::string& error, std::string what) {
  error = std::move(what);
  return false;
}

// Expects a default-constructed part, since "keys" are appended and absent fields keep their
// defaults. Fields come in the JSON object's own order, so rules that involve two fields wait
// until after the loop. After a false return the part may be half filled and must be dropped.
bool ReadPart(const Json& j, const ModelRecipe& recipe, ModelPart& part, std::string& error) {
  if (!j.is_object()) return Fail(error, "is not an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "shape") {
      // A value that is not a string leaves this null and meets the same refusal as an unknown
      // name.
      const ShapeName* found = nullptr;
      if (v.is_string())
        for (const ShapeName& s : kShapes)
          if (v.get<std::string>() == s.name) found = &s;
      if (!found) return Fail(error, "unknown shape " + v.dump());
      part.mesh = found->mesh;
    } else if (key == "at") {
      if (!ReadVec3(v, part.at)) return Fail(error, "\"at\" is not [x, y, z]");
    } else if (key == "size") {
      if (!ReadVec3(v, part.size)) return Fail(error, "\"size\" is not [x, y, z]");
    } else if (key == "rotation") {
      if (!ReadQuat(v, part.rotation)) return Fail(error, "\"rotation\" is not Euler degrees [x, y, z]");
    } else if (key == "pivot") {
      if (!ReadVec3(v, part.pivot)) return Fail(error, "\"pivot\" is not [x, y, z]");
    } else if (key == "spin") {
      if (!ReadFloat(v, part.spin)) return Fail(error, "\"spin\" is not a number");
    } else if (key == "keys") {
      if (!v.is_array() || v.empty()) return Fail(error, "\"keys\" is not a list of [seconds, degrees]");
      for (const Json& k : v) {
        Vec2 key2;
        // Written as !(x >= 0) so that NaN is refused along with negative times. Equal times pass:
        // after a key at 0.5 s another at 0.5 is accepted, one at 0.4 is not.
        if (!ReadVec2(k, key2) || !(key2.x >= 0) || (!part.keys.empty() && key2.x < part.keys.back().x))
          return Fail(error, "\"keys\" holds " + k.dump() + ": keys are [seconds, degrees] in time order");
        part.keys.push_back(key2);
      }
    } else if (key == "axis") {
      // Refuses vectors shorter than about 0.001, which give no usable direction. The axis is
      // stored as given, not normalized.
      if (!ReadVec3(v, part.axis) || part.axis.sqrMagnitude() < 1e-6f) return Fail(error, "\"axis\" is not a direction [x, y, z]");
    } else if (key == "state") {
      if (!v.is_string()) return Fail(error, "\"state\" is not a state's name");
      part.state = v.get<std::string>();
    } else if (key == "glow") {
      if (!ReadFloat(v, part.glow)) return Fail(error, "\"glow\" is not a number");
      part.glow = Mathf::Clamp01(part.glow);
    } else if (key == "role") {
      const RoleName* found = nullptr;
      if (v.is_string())
        for (const RoleName& r : kRoles)
          if (v.get<std::string>() == r.name) found = &r;
      if (!found) return Fail(error, "unknown role " + v.dump());
      part.role = found->role;
    } else if (key == "color") {
      if (v.is_string()) {
        std::string name = v.get<std::string>();
        // Tests the prefix only, so a palette entry whose name starts with "material" cannot be
        // reached from a part: "materialDark" ends as a bad colour.
        if (name.rfind("material", 0) == 0) {
          part.fromMaterial = true;
          if (name.size() > 8) {
            char* end = nullptr;
            // Index 8 is the character after "material" and the number starts at 9. For
            // "material*0.6", end stops at the terminator and 0.6 is kept; "material*0.6x" leaves
            // end on the x and is refused, as is a factor above 4.
            float f = name[8] == '*' ? std::strtof(name.c_str() + 9, &end) : -1;
            if (name[8] != '*' || !end || *end || !(f >= 0) || f > 4) return Fail(error, "bad colour \"" + name + "\" (material*F)");
            part.materialFactor = f;
          }
        } else {
          // The position in colorNames serves every palette, as all of them store their colours in
          // that order.
          auto at = std::find(recipe.colorNames.begin(), recipe.colorNames.end(), name);
          if (at == recipe.colorNames.end()) return Fail(error, "colour \"" + name + "\" is in no palette");
          part.paletteIndex = static_cast<int>(at - recipe.colorNames.begin());
        }
      } else if (!ReadColor(v, part.color)) {
        return Fail(error, "\"color\" is neither a name nor [r, g, b]");
      }
    } else {
      return Fail(error, "unknown field \"" + key + "\"");
    }
  }
  // Checked here because "keys" may be visited after "role"; the default pivot below waits for
  // "at" in the same way.
  if (part.role == PartRole::Cycle && part.keys.empty()) return Fail(error, "a \"cycle\" part needs \"keys\"");
  // The pivot is given in the model's frame; a part without one turns about its own centre.
  if (part.role != PartRole::None && !j.contains("pivot")) part.pivot = part.at;
  return true;
}
}  // namespace

Color ModelRecipe::ColorOf(const ModelPart& part, uint32_t variant, const Color& material) const {
  // Palette, then material, then the part's own colour. With 3 palettes, variant 7 takes palette
  // 1.
  if (part.paletteIndex >= 0 && !palettes.empty())
    return palettes[variant % palettes.size()][static_cast<size_t>(part.paletteIndex)];
  if (part.fromMaterial) {
    float f = part.materialFactor;
    // A factor above 1 can overshoot, so channels stop at 1: 0.8 times 1.5 gives 1, not 1.2. Alpha
    // is not scaled.
    return Color(std::min(material.r * f, 1.0f), std::min(material.g * f, 1.0f), std::min(material.b * f, 1.0f), material.a);
  }
  return part.color;
}

std::optional<ModelRecipe> ParseModelRecipe(const Json& json, std::string& error) {
  ModelRecipe recipe;
  if (!json.is_object()) {
    error = "a model is an object { \"parts\": [...] }";
    return std::nullopt;
  }
  if (auto it = json.find("space"); it != json.end()) {
    if (*it == "unit")
      recipe.unitSpace = true;
    else if (*it == "object")
      recipe.unitSpace = false;
    else {
      error = "\"space\" is \"unit\" or \"object\", not " + it->dump();
      return std::nullopt;
    }
  }
  if (auto it = json.find("origin"); it != json.end() && !ReadVec3(*it, recipe.origin)) {
    error = "\"origin\" is not [x, y, z]";
    return std::nullopt;
  }
  if (auto it = json.find("keepPrimitive"); it != json.end()) {
    if (!it->is_boolean()) {
      error = "\"keepPrimitive\" is not true or false";
      return std::nullopt;
    }
    recipe.keepPrimitive = it->get<bool>();
  }
  // Palettes: the names come from the first; every other one must give the same names.
  if (auto it = json.find("palettes"); it != json.end()) {
    if (!it->is_array() || it->empty()) {
      error = "\"palettes\" is not a list of colour sets";
      return std::nullopt;
    }
    for (size_t p = 0; p < it->size(); ++p) {
      const Json& set = (*it)[p];
      if (!set.is_object()) {
        error = "palettes[" + std::to_string(p) + "] is not an object of colours";
        return std::nullopt;
      }
      if (p == 0)
        for (auto c = set.begin(); c != set.end(); ++c) recipe.colorNames.push_back(c.key());
      std::vector<Color> colors;
      // Reads in the order of the first palette's names, not this set's own, which keeps
      // paletteIndex valid across palettes.
      for (const std::string& name : recipe.colorNames) {
        Color c;
        if (!set.contains(name) || !ReadColor(set[name], c)) {
          error = "palettes[" + std::to_string(p) + "]: \"" + name + "\" is missing or not a colour";
          return std::nullopt;
        }
        colors.push_back(c);
      }
      // All expected names were found above, so a differing count means extra ones: three colours
      // against two in palettes[0] is refused.
      if (set.size() != recipe.colorNames.size()) {
        error = "palettes[" + std::to_string(p) + "] names other colours than palettes[0]";
        return std::nullopt;
      }
      recipe.palettes.push_back(std::move(colors));
    }
  }
  if (auto it = json.find("oneOf"); it != json.end()) {
    if (!it->is_array() || it->empty()) {
      error = "\"oneOf\" is not a list of model names";
      return std::nullopt;
    }
    for (const Json& n : *it) {
      // Only the names are checked here; the models they refer to are not loaded.
      if (!n.is_string() || !Resources::IsSafeName(n.get<std::string>())) {
        error = "\"oneOf\" holds " + n.dump() + ", not a model name";
        return std::nullopt;
      }
      recipe.oneOf.push_back(n.get<std::string>());
    }
    if (json.contains("parts")) {
      error = "a model has either \"oneOf\" or \"parts\"";
      return std::nullopt;
    }
  }
  auto parts = json.find("parts");
  if (recipe.oneOf.empty() && (parts == json.end() || !parts->is_array() || parts->empty())) {
    error = "\"parts\" is missing or empty";
    return std::nullopt;
  }
  // With "oneOf" filled, parts is the end iterator, so the oneOf test must come before parts is
  // dereferenced.
  for (size_t i = 0; recipe.oneOf.empty() && i < parts->size(); ++i) {
    ModelPart part;
    if (!ReadPart((*parts)[i], recipe, part, error)) {
      error = "parts[" + std::to_string(i) + "]: " + error;
      return std::nullopt;
    }
    // Relies on the four limb roles standing together in PartRole; a role inserted between them
    // would count as a limb.
    if (part.role >= PartRole::LegLeft && part.role <= PartRole::ArmRight) recipe.hasLimbs = true;
    recipe.parts.push_back(part);
  }
  // Runs last, so a misspelt "palettes" may first show up as a part's colour that is in no
  // palette.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "space" && it.key() != "origin" && it.key() != "keepPrimitive" && it.key() != "palettes" &&
        it.key() != "parts" && it.key() != "oneOf") {
      error = "unknown field \"" + it.key() + "\"";
      return std::nullopt;
    }
  return recipe;
}

ModelLibrary::ModelLibrary(std::string root) : root_(std::move(root)) {}

// The returned pointer survives later calls, because map nodes stay put and entries are not erased
// here.
const ModelRecipe* ModelLibrary::Find(const std::string& name) {
  if (name.empty() || IsNone(name)) return nullptr;
  auto it = loaded_.find(name);
  if (it == loaded_.end()) {
    std::optional<ModelRecipe> recipe;
    std::string path = (root_.empty() ? Resources::ContentRoot() : root_) + "/models/" + name + ".json";
    std::string error;
    // The name becomes part of a path, so it is checked before the file is opened.
    if (!Resources::IsSafeName(name)) {
      Log::Error("Model \"{0}\": not a model name; the primitive is drawn", name);
    } else if (std::optional<Json> json = ParseJsonFile(path, &error)) {
      recipe = ParseModelRecipe(*json, error);
      if (!recipe) Log::Error("Model {0}: {1}; the primitive is drawn", path, error);
    } else {
      Log::Error("Model {0}: {1}; the primitive is drawn", path, error);
    }
    // An empty result is stored too, which keeps a bad model from being read and logged at each
    // request.
    it = loaded_.emplace(name, std::move(recipe)).first;
  }
  return it->second ? &*it->second : nullptr;
}
