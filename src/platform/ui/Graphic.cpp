/*
 * Registers the colour and click flag that derived graphics share.
 */
#include "platform/ui/Graphic.h"

REGISTER_TYPE(Graphic) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}
