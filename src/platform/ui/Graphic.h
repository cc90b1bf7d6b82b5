#pragma once
// Base of everything a canvas draws (images, texts): a colour and whether it takes clicks.
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class Graphic : public Behaviour {
  REFLECT(Graphic, Behaviour)
 public:
  Color color = Color::white();
  // Takes clicks (and so blocks them from what lies beneath).
  bool raycastTarget = true;

 protected:
  Graphic() = default;
};
