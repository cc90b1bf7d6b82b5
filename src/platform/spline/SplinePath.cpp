/*
 * Turns authored points into a world-space curve that can be asked for a place, heading or
 * rotation at a travelled distance. The public queries first call Refresh, which rebuilds the
 * cleaned world points and the distance table if the inputs have changed. Locate then turns a
 * distance into a segment and a parameter, from which Eval gives the point and Tangent the
 * heading. The cache is mutable state filled in by const methods, so even plain queries write to
 * the object and must not run at once on several threads.
 */
#include "platform/spline/SplinePath.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

REGISTER_TYPE(SplinePath) {
  t.Field("points", &SplinePath::points);
  t.Field("closed", &SplinePath::closed);
}

namespace {
using DVec = SplinePath::DVec;
DVec D(const Vec3& v) { return {v.x, v.y, v.z}; }
DVec operator+(DVec a, DVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
DVec operator-(DVec a, DVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
DVec operator*(DVec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Len(DVec a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Centripetal Catmull-Rom (Barry-Goldman pyramid) between p1 and p2, u in 0..1.
DVec CentripetalCR(DVec p0, DVec p1, DVec p2, DVec p3, double u) {
  // Knots are spaced by the square root of the distance: points 4 units apart get a spacing of 2.
  // The floor keeps the divisions below from dividing by zero when two points coincide.
  auto knot = [](DVec a, DVec b) { return std::max(std::sqrt(Len(b - a)), 1e-4); };
  double t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  double t = t1 + (t2 - t1) * u;
  DVec a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  DVec a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  DVec a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  DVec b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  DVec b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

constexpr int kMinSamples = 16;     // per segment
constexpr int kMaxSamples = 1024;
// A chord of 10 units gets 40 samples; one of 2 units would get 8 and is raised to 16; the upper
// limit is reached at 256 units.
constexpr double kSamplesPerUnit = 4;
}  // namespace

uint64_t SplinePath::shapeVersion() const {
  // Rebuilding first lets a change made since the last query show in the number. Several changes
  // between two queries count as one.
  Refresh();
  return shapeVersion_;
}

void SplinePath::Refresh() const {
  uint64_t pose = transform()->poseVersion();
  // The points are compared by value, because the vector is public and can be edited without any
  // call here.
  if (built_ && builtPose_ == pose && builtClosed_ == closed && builtFrom_ == points) return;
  built_ = true;
  ++shapeVersion_;
  builtPose_ = pose;
  builtClosed_ = closed;
  builtFrom_ = points;
  world_.clear();
  table_.clear();
  length_ = 0;

  for (size_t i = 0; i < points.size(); ++i) {
    Vec3 w = transform()->TransformPoint(points[i]);
    if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) {
      Log::Warning("SplinePath on {0}: point {1} is not a finite number in the world; it is left out",
                   gameObject()->path(), i);
      continue;
    }
    // The limit is on the squared distance, so points within about a millionth of a unit of the
    // last kept one are dropped, as they would make a segment without length.
    if (world_.empty() || (w - world_.back()).sqrMagnitude() > 1e-12f) world_.push_back(w);
  }
  // A closed path already gets a segment from its last point back to its first, so an author's
  // repeated first point at the end is redundant.
  if (closed && world_.size() > 1 && (world_.back() - world_.front()).sqrMagnitude() <= 1e-12f) world_.pop_back();
  if (world_.empty()) {
    if (!warnedEmpty_) {
      warnedEmpty_ = true;
      Log::Warning("SplinePath on {0} has no points; it stands at its object", gameObject()->path());
    }
    return;
  }
  int n = static_cast<int>(world_.size());
  // Four points make four segments when closed and three when open; a single point makes none, and
  // the table stays empty.
  int segments = n < 2 ? 0 : (closed ? n : n - 1);
  double total = 0;
  DVec last = D(Eval(0, 0));
  for (int s = 0; s < segments; ++s) {
    double chord = Len(D(world_[(s + 1) % n]) - D(world_[s]));
    // Clamped before the cast: points a float's range apart give more samples than an int holds.
    int samples = static_cast<int>(std::clamp(std::ceil(chord * kSamplesPerUnit), double{kMinSamples}, double{kMaxSamples}));
    // Stops short of u = 1, which is the same place as the next segment's u = 0; only the last
    // segment's end is added, after the loop. Distances are running sums of the straight steps
    // between samples, starting at 0.
    for (int k = 0; k < samples; ++k) {
      float u = static_cast<float>(k) / static_cast<float>(samples);
      DVec p = D(Eval(s, u));
      total += Len(p - last);
      last = p;
      table_.push_back({total, s, u});
    }
  }
  if (segments > 0) {
    DVec p = D(Eval(segments - 1, 1.0f));
    total += Len(p - last);
    table_.push_back({total, segments - 1, 1.0f});
  }
  length_ = total;
}

Vec3 SplinePath::Eval(int s, float u) const {
  int n = static_cast<int>(world_.size());
  if (n == 0) return transform()->position();
  if (n == 1) return world_[0];
  DVec r = EvalD(s, u);
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)};
}

// On an open path s must be at most n - 2, since s + 1 is read without wrapping. On a closed one
// the indices wrap: with four points, segment 0 uses points 3, 0, 1 and 2.
SplinePath::DVec SplinePath::EvalD(int s, double u) const {
  int n = static_cast<int>(world_.size());
  DVec p1, p2, p0, p3;
  if (closed) {
    p0 = D(world_[(s - 1 + n) % n]);
    p1 = D(world_[s % n]);
    p2 = D(world_[(s + 1) % n]);
    p3 = D(world_[(s + 2) % n]);
  } else {
    p1 = D(world_[s]);
    p2 = D(world_[s + 1]);
    p0 = s > 0 ? D(world_[s - 1]) : p1 * 2.0 - p2;  // mirrored ends: the path leaves and arrives straight
    p3 = s + 2 < n ? D(world_[s + 2]) : p2 * 2.0 - p1;
  }
  // Returning the points themselves makes neighbouring segments meet exactly, without rounding
  // from the blend.
  if (u <= 0) return p1;
  if (u >= 1) return p2;
  return CentripetalCR(p0, p1, p2, p3, u);
}

Vec3 SplinePath::Tangent(int s, float uf) const {
  // Central differences inside a segment, second-order one-sided ones at its ends (exact end headings).
  constexpr double h = 1e-5;
  double u = uf;
  DVec d;
  // The factors 4, 3 and 1 make each one-sided form come to the same 2h times the slope as the
  // central one. The scale drops out when the result is normalized, but the sign must keep
  // pointing along the travel. Doubles are needed because floats would round away such small
  // differences.
  if (u - h < 0)
    d = EvalD(s, u + h) * 4.0 - EvalD(s, u) * 3.0 - EvalD(s, u + 2 * h);
  else if (u + h > 1)
    d = EvalD(s, u) * 3.0 - EvalD(s, u - h) * 4.0 + EvalD(s, u - 2 * h);
  else
    d = EvalD(s, u + h) - EvalD(s, u - h);
  double m = Len(d);
  if (m < 1e-12) {
    int n = static_cast<int>(world_.size());
    Vec3 chord = world_[(s + 1) % n] - world_[s % n];
    return chord.normalized();
  }
  return {static_cast<float>(d.x / m), static_cast<float>(d.y / m), static_cast<float>(d.z / m)};
}

void SplinePath::Locate(float distance, int& segment, float& u) const {
  segment = 0;
  u = 0;
  if (table_.size() < 2) return;
  double d = distance;
  if (std::isnan(d)) d = 0;
  // On a closed path of length 100, -10 becomes 90 and 250 becomes 50. Infinity skips this, as
  // fmod would make it NaN, and is clamped to an end instead.
  if (closed && length_ > 0 && std::isfinite(d)) {
    d = std::fmod(d, length_);
    if (d < 0) d += length_;
  }
  d = std::clamp(d, 0.0, length_);
  // Finds the first sample beyond d, so d lies between it and the one before. At the full length
  // there is none, and the last sample is the answer.
  auto it = std::upper_bound(table_.begin(), table_.end(), d, [](double v, const Sample& s) { return v < s.distance; });
  if (it == table_.end()) {
    segment = table_.back().segment;
    u = table_.back().u;
    return;
  }
  if (it == table_.begin()) it = table_.begin() + 1;
  const Sample& a = *(it - 1);
  const Sample& b = *it;
  // When b opens the next segment its u is 0, which here means the end of a's segment. From a.u =
  // 15/16, halfway to b, this gives 31/32 rather than running backwards towards 0.
  float ub = b.segment == a.segment ? b.u : 1.0f;
  double span = b.distance - a.distance;
  float f = span > 0 ? static_cast<float>((d - a.distance) / span) : 0.0f;
  segment = a.segment;
  u = a.u + (ub - a.u) * f;
}

float SplinePath::length() const {
  Refresh();
  return static_cast<float>(length_);
}

Vec3 SplinePath::GetPointAtDistance(float distance) const {
  Refresh();
  int s;
  float u;
  Locate(distance, s, u);
  return Eval(s, u);
}

Vec3 SplinePath::GetDirectionAtDistance(float distance) const {
  Refresh();
  if (world_.size() < 2) return transform()->forward();
  int s;
  float u;
  Locate(distance, s, u);
  return Tangent(s, u);
}

Quat SplinePath::GetRotationAtDistance(float distance) const {
  Refresh();
  if (world_.size() < 2) return transform()->rotation();
  return Quat::LookRotation(GetDirectionAtDistance(distance));
}
