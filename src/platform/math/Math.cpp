/*
 * Holds the longer rotation and matrix routines behind the inline types of the header. Quaternions
 * are turned into matrix terms to extract angles or build transforms, and matrix columns are
 * turned back into quaternions. Degenerate input gets a defined fallback, such as identity for a
 * zero direction or a singular matrix. The mij names and m[i][j] both mean row i, column j.
 */
#include "platform/math/Math.h"

Vec3 Quat::eulerAngles() const {
  // Matrix of R = Ry * Rx * Rz; read pitch from m12 = -sin(pitch).
  Quat q = normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  float m02 = 2 * (xz + wy), m12 = 2 * (yz - wx), m22 = 1 - 2 * (xx + yy);
  float m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz);
  float m00 = 1 - 2 * (yy + zz), m20 = 2 * (xz - wy);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  float sp = std::clamp(-m12, -1.0f, 1.0f);
  float pitch, yaw, roll;
  // Near 90 degrees of pitch, the terms for yaw and roll share a vanishing cos(pitch) factor, so
  // atan2 would work on noise. The limit lies at about 89.2 degrees; steeper pitches snap to 90.
  if (std::fabs(sp) < 0.9999f) {
    pitch = std::asin(sp);
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {  // gimbal lock: put everything into yaw
    pitch = sp > 0 ? kPi / 2 : -kPi / 2;
    // With roll fixed at 0, yaw absorbs it: yaw 30, pitch 90, roll 10 comes back as yaw 20, pitch
    // 90, roll 0. The angles differ but the rotation is the same.
    yaw = std::atan2(-m20, m00);
    roll = 0;
  }
  // fmod keeps the sign, so -30 needs the added turn to become 330. A tiny negative angle would
  // round to 360 itself, hence the snap to 0 just below a full turn.
  auto wrap = [](float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
  };
  return {wrap(pitch * kRad2Deg), wrap(yaw * kRad2Deg), wrap(roll * kRad2Deg)};
}

// Builds an orthonormal right, up, forward basis and converts it to a quaternion. Forward is kept
// exactly, while up is only a hint that fixes the roll around it.
Quat Quat::LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 f = forwardIn.normalized();
  if (f.sqrMagnitude() < 1e-12f) return identity();
  Vec3 r = Vec3::Cross(upIn, f);
  if (r.sqrMagnitude() < 1e-12f) {  // looking straight up or down
    // Forward is parallel to the up hint, so world forward replaces the hint; if that is parallel
    // too, world right is used directly.
    r = Vec3::Cross(Vec3::forward(), f);
    if (r.sqrMagnitude() < 1e-12f) r = Vec3::right();
  }
  r = r.normalized();
  Vec3 u = Vec3::Cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // The branches divide by four times one component, picked to be well away from zero. For a half
  // turn about Y the diagonal is -1, 1, -1 and the trace -1, so the Y branch runs: s = 4 and y =
  // 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

// Moves along the arc at constant angular speed; t outside 0..1 extrapolates.
Quat Quat::SlerpUnclamped(const Quat& a, Quat b, float t) {
  float d = Dot(a, b);
  // q and -q are the same rotation, so flipping one end selects the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Here sin(th) is close to zero and the weights below would divide by it; a normalised lerp is
  // nearly identical at such small angles.
  if (d > 0.9995f) return Lerp(a, b, t);
  float th = std::acos(std::clamp(d, -1.0f, 1.0f));
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

// Takes the shorter way through the sign of the dot product. t is not clamped.
Quat Quat::Lerp(const Quat& a, const Quat& b, float t) {
  float s = Dot(a, b) < 0 ? -1.0f : 1.0f;
  return Quat{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
              a.w + (b.w * s - a.w) * t}
      .normalized();
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Also avoids dividing by zero below.
  if (angle <= 0.0f) return to;
  // Ends 90 degrees apart with a 30 degree limit give t = 1/3. The cap at 1 prevents overshoot.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

// A zero vector on either side yields identity, since both the dot and cross products are then 0.
Quat Quat::FromToRotation(const Vec3& fromIn, const Vec3& toIn) {
  Vec3 f = fromIn.normalized(), t = toIn.normalized();
  float d = Vec3::Dot(f, t);
  if (d > 0.999999f) return identity();
  if (d < -0.999999f) {
    // Opposite directions have a zero cross product, so a perpendicular axis is picked instead; up
    // serves when f lies along X.
    Vec3 axis = Vec3::Cross(Vec3::right(), f);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), f);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(f, t);
  // Cross product and 1 + dot are the half-angle sine and cosine, both scaled by the same factor,
  // which normalising removes. At 90 degrees both are 1, giving 0.707 each.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

// Scales first, then rotates, then translates: scale multiplies the columns, and translation sits
// in the last column.
Mat4 Mat4::TRS(const Vec3& t, const Quat& r, const Vec3& s) {
  Quat q = r.normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Mat4 o;
  o.m[0][0] = (1 - 2 * (yy + zz)) * s.x; o.m[0][1] = 2 * (xy - wz) * s.y; o.m[0][2] = 2 * (xz + wy) * s.z; o.m[0][3] = t.x;
  o.m[1][0] = 2 * (xy + wz) * s.x; o.m[1][1] = (1 - 2 * (xx + zz)) * s.y; o.m[1][2] = 2 * (yz - wx) * s.z; o.m[1][3] = t.y;
  o.m[2][0] = 2 * (xz - wy) * s.x; o.m[2][1] = 2 * (yz + wx) * s.y; o.m[2][2] = (1 - 2 * (xx + yy)) * s.z; o.m[2][3] = t.z;
  o.m[3][0] = 0; o.m[3][1] = 0; o.m[3][2] = 0; o.m[3][3] = 1;
  return o;
}

// The product applies o first, then this matrix.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

// Takes w as 1 and ignores the bottom row, so there is no perspective divide.
Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out translation, as suits directions and offsets; scale still changes the length.
Vec3 Mat4::MultiplyVector(const Vec3& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// A determinant below 1e-20 in size returns the identity. The limit is absolute: a uniform scale
// of 1e-7 has determinant 1e-21 and already counts as singular.
Mat4 Mat4::inverse() const {
  // General 4x4 inverse (cofactors).
  const float* a = &m[0][0];
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // First row times the first column of the adjugate, reusing cofactors computed above.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  if (std::fabs(det) < 1e-20f) return r;
  float id = 1.0f / det;
  for (int i = 0; i < 16; ++i) (&r.m[0][0])[i] = inv[i] * id;
  return r;
}
