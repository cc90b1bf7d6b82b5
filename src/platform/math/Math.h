/*
 * Supplies small value types for points, colours, rotations, transforms and boxes, plus scalar
 * functions for interpolation, angles and integer saturation. Vectors are the base: quaternions
 * rotate them, matrices transform them and boxes are stored as two of them. Rotations normally
 * start from Euler, AngleAxis or LookRotation, combine with operator* and end up in Mat4::TRS. The
 * operators assume unit quaternions and do not normalise, so products accumulated over a long time
 * need normalized().
 */
#pragma once
// Vectors, quaternions, matrices and the scalar helpers the game's formulas are written against.
// Frame: +Y up, ground is XZ, +Z forward, +X right (left-handed). Euler angles in degrees, applied
// roll (z), then pitch (x), then yaw (y): R = Ry * Rx * Rz.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Vectors no longer than this have no usable direction and normalise to zero.
constexpr float kEpsilon = 1e-5f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison per component, without tolerance.
  constexpr bool operator==(const Vec2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // Returns the zero vector for tiny input instead of dividing by almost nothing, so callers can
  // test the result for zero.
  Vec2 normalized() const { float m = magnitude(); return m > kEpsilon ? *this / m : Vec2{}; }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  // An index other than 0 or 1 yields z; there is no range check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vec3 normalized() const { float m = magnitude(); return m > kEpsilon ? *this / m : Vec3{}; }
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }
  static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // In this frame Cross(up, forward) is right and Cross(forward, right) is up; swapping the
  // arguments flips the sign.
  static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }
  static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  static constexpr Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
  // Steps by at most maxDelta and lands exactly on the target rather than overshooting: from 0
  // towards 10 by 3 gives 3, then 6, 9, 10. A negative maxDelta moves away from the target.
  static Vec3 MoveTowards(const Vec3& cur, const Vec3& target, float maxDelta) {
    Vec3 d = target - cur;
    float m = d.magnitude();
    if (m <= maxDelta || m < kEpsilon) return target;
    return cur + d / m * maxDelta;
  }
  static Vec3 Min(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vec3 Max(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
};
constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

// Defaults to opaque white, and alpha defaults to 1 when only three channels are given.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static Color Lerp(const Color& x, const Color& y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Rotation as a quaternion, identity by default. q and -q describe the same rotation.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  // a * b rotates by b first, then by a, matching the matrix order.
  constexpr Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates without building a matrix, and needs unit length. For a yaw of 90 degrees and v =
  // forward, t is (1.414, 0, 0), t * w is (1, 0, 0) and the last cross product is (0, 0, -1), so
  // the sum is right.
  Vec3 operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  // Compares components, so q and -q come out unequal; Angle treats them as the same.
  bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  Quat normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion with no usable length becomes the identity, which keeps NaN out of later
    // products.
    return m > 1e-8f ? Quat{x / m, y / m, z / m, w / m} : identity();
  }
  // The conjugate, which equals the inverse only at unit length.
  constexpr Quat inverse() const { return {-x, -y, -z, w}; }  // unit quaternions
  static Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 a = axis.normalized();
    // Quaternions store half the angle: 90 degrees gives h = 45 degrees, so sine and cosine are
    // both about 0.707.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  static Quat Euler(float pitch, float yaw, float roll) {
    return AngleAxis(yaw, Vec3::up()) * AngleAxis(pitch, Vec3::right()) * AngleAxis(roll, Vec3::forward());
  }
  static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
  // Euler angles (pitch, yaw, roll) in [0, 360).
  Vec3 eulerAngles() const;
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
  static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(const Quat& a, const Quat& b) {
    // The absolute value measures the shorter way round, and the cap keeps acos in its domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees report exactly 0, where acos in float is too
    // coarse.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
  }
  static Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f)); }
  static Quat SlerpUnclamped(const Quat& a, Quat b, float t);
  static Quat Lerp(const Quat& a, const Quat& b, float t);
  static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
  static Quat FromToRotation(const Vec3& from, const Vec3& to);
};

// 4x4 matrix, m[row][col], column vectors (p' = M * p).
struct Mat4 {
  // Starts as the identity, so a default matrix leaves points unchanged.
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static Mat4 identity() { return Mat4{}; }
  static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
  Mat4 operator*(const Mat4& o) const;
  Vec3 MultiplyPoint(const Vec3& p) const;
  Vec3 MultiplyVector(const Vec3& v) const;
  Mat4 inverse() const;
  Vec3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
};

// Axis-aligned box kept as centre and half size. The default is a point at the origin, so growing
// a default box also takes in the origin; start from a first point to avoid that.
struct Bounds {
  Vec3 center{};
  Vec3 extents{};  // half size
  Bounds() = default;
  // Takes the full size: a size of 2 stores extents of 1.
  Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void SetMinMax(const Vec3& mn, const Vec3& mx) { center = (mn + mx) * 0.5f; extents = (mx - mn) * 0.5f; }
  void Encapsulate(const Vec3& p) { SetMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p)); }
  // Two opposite corners are enough, since both boxes are axis-aligned.
  void Encapsulate(const Bounds& b) { Encapsulate(b.min()); Encapsulate(b.max()); }
  // Points on the faces count as inside.
  bool Contains(const Vec3& p) const {
    Vec3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
};

// Scalar helpers with the game engine's semantics.
namespace Mathf {
// NaN fails both comparisons and passes through unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// floor makes negative values wrap upwards: Repeat(-30, 360) is 330. The clamp catches rounding
// just outside the range; length must be positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Rises to length, then falls back over a second length: with length 3, t = 4 gives 3 - |4 - 3| =
// 2.
inline float PingPong(float t, float length) { t = Repeat(t, length * 2.0f); return length - std::fabs(t - length); }
// Signed shortest turn in (-180, 180]: from 350 to 10 is 20, and from 10 to 350 is 340 - 360 =
// -20.
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
inline float LerpAngle(float a, float b, float t) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
  return a + d * Clamp01(t);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
inline float MoveTowardsAngle(float cur, float target, float maxDelta) {
  float d = DeltaAngle(cur, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aims at cur + d rather than target, so the step takes the short way: from 350 towards 10 by 5
  // moves to 355. The result can pass 360.
  return MoveTowards(cur, cur + d, maxDelta);
}
// t is a fraction, not a value between from and to. The cubic has zero slope at both ends; t =
// 0.25 becomes 0.15625.
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
// Tolerance grows with the larger operand, about 0.001 at 1000; the tiny constant takes over only
// near zero.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}
// Rounds halves to even in the current rounding mode, like the engine's RoundToInt.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// Differs from a plain cast below zero: -0.5 gives -1, where the cast gives 0.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Integer arithmetic that stops at the int range instead of overflowing (money and counters in saves).
inline int ClampToInt(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
// Widening one operand first makes the sum 64-bit, so INT_MAX + 1 is computed correctly and then
// held at INT_MAX.
inline int SaturatingAdd(int a, int b) { return ClampToInt(static_cast<long long>(a) + b); }
// A product of two ints is at most 2^62 in size, which fits in long long.
inline int SaturatingMultiply(int a, int b) { return ClampToInt(static_cast<long long>(a) * b); }
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float MaxValue = std::numeric_limits<float>::max();
}  // namespace Mathf
