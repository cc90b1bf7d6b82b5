#include "platform/rope/Rope.h"

#include <algorithm>

#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

REGISTER_TYPE(Rope) {
  t.Field("start", &Rope::start);
  t.Field("end", &Rope::end);
  t.Field("segments", &Rope::segments);
  t.Field("slack", &Rope::slack);
  t.Field("minLength", &Rope::minLength);
  t.Field("radius", &Rope::radius);
  t.Field("color", &Rope::color);
  t.Field("emitter", &Rope::emitter);
}

namespace {
constexpr float kGravity = 9.81f;
constexpr float kDamping = 0.98f;
constexpr int kIterations = 24;
constexpr float kGround = 0.05f;
}  // namespace

void Rope::Reset(const Vec3& a, const Vec3& b) {
  int n = std::max(segments, 1) + 1;
  points.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) points[static_cast<size_t>(i)] = a + (b - a) * (static_cast<float>(i) / static_cast<float>(n - 1));
  previous_ = points;
}

void Rope::Simulate(float dt) {
  Transform* s = start.get();
  Transform* e = end.get();
  if (!s || !e) {
    points.clear();
    return;
  }
  Vec3 a = s->position(), b = e->position();
  size_t n = static_cast<size_t>(std::max(segments, 1) + 1);
  if (points.size() != n) Reset(a, b);
  float length = std::max((b - a).magnitude() * (1 + slack), minLength);
  float rest = length / static_cast<float>(n - 1);
  for (size_t i = 1; i + 1 < n; ++i) {
    Vec3 p = points[i];
    Vec3 v = (p - previous_[i]) * kDamping;
    previous_[i] = p;
    points[i] = p + v + Vec3{0, -kGravity * dt * dt, 0};
  }
  points.front() = a;
  points.back() = b;
  for (int it = 0; it < kIterations; ++it) {
    for (size_t i = 0; i + 1 < n; ++i) {
      Vec3 d = points[i + 1] - points[i];
      float len = d.magnitude();
      if (len < 1e-6f) continue;
      Vec3 fix = d * ((len - rest) / len);
      bool pinnedA = i == 0, pinnedB = i + 1 == n - 1;
      if (pinnedA && pinnedB) continue;
      if (pinnedA) {
        points[i + 1] = points[i + 1] - fix;
      } else if (pinnedB) {
        points[i] = points[i] + fix;
      } else {
        points[i] = points[i] + fix * 0.5f;
        points[i + 1] = points[i + 1] - fix * 0.5f;
      }
    }
    for (size_t i = 1; i + 1 < n; ++i) points[i].y = std::max(points[i].y, kGround);
    points.front() = a;
    points.back() = b;
  }
}

void Rope::FixedUpdate() { Simulate(Time::fixedDeltaTime()); }

void Rope::LateUpdate() {
  // The ends follow their nodes every frame, even between fixed steps.
  if (points.empty()) return;
  if (Transform* s = start.get()) points.front() = s->position();
  if (Transform* e = end.get()) points.back() = e->position();
}
