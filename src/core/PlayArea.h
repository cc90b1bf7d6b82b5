#pragma once
// The level's playable ground, which bounds the positions a save holds: the player's, a rig's. The level puts
// one on its ground (`World/Ground`); a stored position off it (by more than kMargin, or beyond kHeight up or
// down) is damaged, since nothing the game moves can get there, and is read as its owner's default.
#include <string>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class PlayArea : public Behaviour {
  REFLECT(PlayArea, Behaviour)
 public:
  // Metres across in x and z, centred on the object's position (y unused). [Limit: > 0]
  Vec3 size{120, 0, 200};
  // A stored position this far outside the ground still counts (a body pressed into the edge's wall).
  static constexpr float kMargin = 5;
  // And at most this far above or below the ground.
  static constexpr float kHeight = 50;
  // Without a play area in the scene (a test's world), positions are bounded this far from the origin.
  static constexpr float kNoAreaReach = 1000;

  void Awake() override;
  void OnDestroy() override;

  // Whether `p` may be a stored position on the current level (NaN never is).
  static bool Holds(const Vec3& p);
  // The bound, for warnings: "the level's ground (x -60..60, z -140..60) and 5 m".
  static std::string Source();

 private:
  static inline Ref<PlayArea> current_;
};
