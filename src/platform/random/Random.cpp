#include "platform/random/Random.h"

#include <algorithm>

namespace {
uint32_t Next() { return static_cast<uint32_t>(Random::Engine()()); }
}  // namespace

std::mt19937& Random::Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

void Random::SetSeed(uint32_t seed) { Engine().seed(seed); }

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Lemire's multiply-and-reject: unbiased, one draw in almost every call.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  uint64_t m = static_cast<uint64_t>(Next()) * span;
  if (static_cast<uint32_t>(m) < span) {
    uint32_t threshold = static_cast<uint32_t>(-span) % span;
    while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(Next()) * span;
  }
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32));
}

float Random::value() {
  // The top 24 bits over 2^24 - 1: every result is exact in a float and both 0 and 1 occur.
  return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float a, float b) {
  double t = value();
  double r = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
  // Rounding must never step outside the ends.
  return std::clamp(static_cast<float>(r), std::min(a, b), std::max(a, b));
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    float sq = p.sqrMagnitude();
    // Points near the centre have no reliable direction.
    if (sq > 1e-4f) return p / std::sqrt(sq);
  }
}
