#pragma once
// The root of a UI tree. A screen canvas covers the screen, scaled from its reference resolution; a world
// canvas is a rectangle in the 3D world at its own transform (the window draws it facing the camera).
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

template <>
struct EnumNames<CanvasRenderMode> {
  static std::vector<std::string> names() { return {"ScreenSpace", "WorldSpace"}; }
};

class Canvas : public Behaviour {
  REFLECT(Canvas, Behaviour)
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  // Higher orders draw on top (and take clicks first); equal orders go by hierarchy, later on top.
  int sortingOrder = 0;
  // The size the layout was made for; the screen scales it.
  Vec2 referenceResolution{1080, 1920};
  // 0 scales by the width ratio, 1 by the height ratio, in between a log-blend of the two.
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per canvas unit on a screen of this size.
  float ScaleFactor(Vec2 screen) const;
  // No Canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;

  // The current screen in pixels, written by the window each frame; zero while unknown (headless), and then
  // screen canvases lay out at their reference resolution.
  static Vec2 screenSize();
  static void SetScreenSize(Vec2 pixels);
};
