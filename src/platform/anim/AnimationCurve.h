#pragma once
// A float curve over time made of keys with tangents, evaluated as cubic Hermite segments between keys
// and held at the first/last value outside them. Used by tuning fields (speeds over time, easing) and
// written in level files as {"keys": [[time, value, inTangent, outTangent], ...]}.
#include <nlohmann/json_fwd.hpp>
#include <vector>

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key (value per second)
  float outTangent = 0;  // slope leaving the key
  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // The value at `time`; the first key's value before it, the last key's after it, 0 without keys.
  // An infinite tangent on either side of a segment makes it a step (holds the left value).
  float Evaluate(float time) const;

  // Inserts a key in time order; a key at an existing time replaces it. Returns its index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void RemoveKey(int index);
  const std::vector<Keyframe>& keys() const { return keys_; }
  // Replaces all keys (sorted by time).
  void setKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat at both ends (smoothstep between them).
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  bool operator==(const AnimationCurve& o) const { return keys_ == o.keys_; }

 private:
  std::vector<Keyframe> keys_;  // ascending time
};

// JSON form (found by argument-dependent lookup, so `j.get<AnimationCurve>()` and `json j = curve` work):
// {"keys": [[time, value, inTangent, outTangent], ...]}. Tangents may be left out ([time, value]);
// "Infinity"/"-Infinity" strings stand for step tangents. Reading never throws: malformed keys are
// skipped with a warning, and a value that is not a curve gives an empty curve.
void to_json(nlohmann::json& j, const AnimationCurve& curve);
void from_json(const nlohmann::json& j, AnimationCurve& curve);
void to_json(nlohmann::ordered_json& j, const AnimationCurve& curve);
void from_json(const nlohmann::ordered_json& j, AnimationCurve& curve);
