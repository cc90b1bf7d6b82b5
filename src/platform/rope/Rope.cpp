#include "platform/rope/Rope.h"

#include <algorithm>

#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

REGISTER_TYPE(Rope) {
  t.Field("start", &Rope::start);
  t.Field("end", &Rope::end);
  t.Field("waypoints", &Rope::waypoints);
  t.Field("segments", &Rope::segments);
  t.Field("slack", &Rope::slack);
  t.Field("minLength", &Rope::minLength);
  t.Field("radius", &Rope::radius);
  t.Field("color", &Rope::color);
  t.Field("emitter", &Rope::emitter);
}

namespace {
constexpr float kGround = 0.05f;
}  // namespace

void Rope::Simulate(float) {
  Transform* s = start.get();
  Transform* e = end.get();
  if (!s || !e) {
    points.clear();
    return;
  }
  std::vector<Vec3> pegs;
  pegs.reserve(waypoints.size() + 2);
  pegs.push_back(s->position());
  pegs.insert(pegs.end(), waypoints.begin(), waypoints.end());
  pegs.push_back(e->position());
  const int perLeg = std::max(segments, 1);
  points.clear();
  points.reserve(static_cast<size_t>(perLeg) * (pegs.size() - 1) + 1);
  points.push_back(pegs.front());
  for (size_t leg = 0; leg + 1 < pegs.size(); ++leg) {
    Vec3 a = pegs[leg], b = pegs[leg + 1];
    // A hanging chain of length (1 + slack) * span sags by about sqrt(3/8 * span * extra) in its middle; a
    // parabola of that depth is close enough for looks. Where it would dip into the ground it lies on it.
    float span = (b - a).magnitude();
    float length = std::max(span * (1 + slack), minLength);
    float sag = std::sqrt(std::max(0.0f, 0.375f * std::max(span, 0.01f) * (length - span)));
    for (int i = 1; i <= perLeg; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(perLeg);
      Vec3 p = a + (b - a) * t;
      if (i < perLeg) p.y = std::max(p.y - sag * 4 * t * (1 - t), kGround);
      points.push_back(p);
    }
  }
}

void Rope::LateUpdate() { Simulate(Time::deltaTime()); }
