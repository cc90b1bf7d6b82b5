#pragma once
// Scene-wide references, each written once by the component named when it is created with the scene.
#include "platform/object/Object.h"

class GameManager;
class MainHud;
class Transform;
namespace Velmor::Engines::Dravik::Base {
class Player;
class PlayerOil;
}  // namespace Velmor::Engines::Dravik::Base

class Lazy {
 public:
  static inline Ref<GameManager> gameManager;
  static inline Ref<MainHud> mainHud;
  static inline Ref<Velmor::Engines::Dravik::Base::Player> player;
  static inline Ref<Velmor::Engines::Dravik::Base::PlayerOil> playerOil;
  static inline Ref<Transform> mainCameraTransform;
  static void Reset() {
    gameManager = nullptr;
    mainHud = nullptr;
    player = nullptr;
    playerOil = nullptr;
    mainCameraTransform = nullptr;
  }
};
