/*
 * Converts curves to and from JSON for both nlohmann object types, and registers the same
 * conversion for curve fields of reflected classes. All routes end in WriteCurve and ReadCurve, so
 * the format is defined once.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "platform/anim/AnimationCurve.h"
#include "platform/json/FieldJson.h"
#include "platform/log/Log.h"

namespace {
// JSON has no infinity, so a step tangent is written as a string that ReadNumber turns back.
template <class J>
J Number(float v) {
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return v;
}

template <class J>
bool ReadNumber(const J& j, float& out) {
  if (j.is_number()) {
    out = j.template get<float>();
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.template get_ref<const std::string&>();
    if (s == "Infinity") out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  return false;
}

template <class J>
void WriteCurve(J& j, const AnimationCurve& curve) {
  J keys = J::array();
  for (const Keyframe& k : curve.keys())
    keys.push_back({Number<J>(k.time), Number<J>(k.value), Number<J>(k.inTangent), Number<J>(k.outTangent)});
  j = {{"keys", keys}};
}

template <class J>
void ReadCurve(const J& j, AnimationCurve& curve) {
  // Emptied first, so input that is no curve leaves no old keys behind.
  curve = AnimationCurve();
  if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) {
    Log::Warning("Curve expected as {{\"keys\": [[time, value, inTangent, outTangent], ...]}}, got {0}", j.dump());
    return;
  }
  std::vector<Keyframe> keys;
  for (const auto& k : j["keys"]) {
    float f[4] = {0, 0, 0, 0};
    bool ok = k.is_array() && k.size() >= 2 && k.size() <= 4;
    // Stops at the first unreadable element. Left-out tangents keep 0, so [1, 5] reads as time 1,
    // value 5, flat on both sides.
    for (size_t i = 0; ok && i < k.size(); ++i) ok = ReadNumber(k[i], f[i]);
    // Keys are ordered by time, so the time must be a finite number; only tangents may be
    // infinite.
    if (ok && (std::isinf(f[0]) || std::isnan(f[0]) || std::isinf(f[1]))) ok = false;
    if (!ok) {
      Log::Warning("Curve key {0} skipped: expected [time, value, inTangent, outTangent]", k.dump());
      continue;
    }
    keys.emplace_back(f[0], f[1], f[2], f[3]);
  }
  curve.setKeys(std::move(keys));
}

// Curve fields of registered classes (scene files, templates, records) read and write through these.
[[maybe_unused]] const bool gCurveFields = [] {
  CurveCodec codec;
  codec.write = [](const void* field) {
    Json j;
    WriteCurve(j, *static_cast<const AnimationCurve*>(field));
    return j;
  };
  // Reports success even for malformed input, since ReadCurve has by then fallen back to an empty
  // curve.
  codec.read = [](const Json& value, void* field) {
    ReadCurve(value, *static_cast<AnimationCurve*>(field));
    return true;
  };
  RegisterCurveCodec(codec);
  return true;
}();
}  // namespace

void to_json(nlohmann::json& j, const AnimationCurve& curve) { WriteCurve(j, curve); }
void from_json(const nlohmann::json& j, AnimationCurve& curve) { ReadCurve(j, curve); }
void to_json(nlohmann::ordered_json& j, const AnimationCurve& curve) { WriteCurve(j, curve); }
void from_json(const nlohmann::ordered_json& j, AnimationCurve& curve) { ReadCurve(j, curve); }
