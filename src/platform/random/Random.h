#pragma once
// The engine's one random source: a seeded std::mt19937 shared by ranges, picks and shuffles, so a run with a
// fixed seed repeats exactly. Until SetSeed is called the seed comes from std::random_device.
// Draws map the engine's 32-bit outputs themselves (no std:: distributions), so a seed gives the same values
// with every standard library.
#include <cstdint>
#include <random>

#include "platform/math/Math.h"

class Random {
 public:
  static void SetSeed(uint32_t seed);
  // A whole number in [a, b); a when b <= a.
  static int Range(int a, int b);
  // A number between a and b, both ends included (either order).
  static float Range(float a, float b);
  // A number in [0, 1], both ends included (24-bit resolution).
  static float value();
  // A point inside or on the unit circle / sphere, uniform over the area / volume.
  static Vec2 insideUnitCircle();
  static Vec3 insideUnitSphere();
  // A point on the unit sphere, uniform over the surface.
  static Vec3 onUnitSphere();
  // The shared generator itself, for std::shuffle and the like.
  static std::mt19937& Engine();
};
