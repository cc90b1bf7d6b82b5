#pragma once
// A screen-canvas element that world signs keep out of (the money bar): a sign standing in the world whose
// picture would fall under this element's rectangle is drawn moved out of it instead, by the shortest move that
// keeps it on the screen. Only active, enabled areas count. The window does the moving (UiPainter).
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class SignFreeArea : public Behaviour {
  REFLECT(SignFreeArea, Behaviour)
 public:
  // Pixels kept between the area and a sign moved out of it.
  float gap = 6;
};
