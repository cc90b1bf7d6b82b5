/*
 * Registers the pixel gap around the area under its scene-file key.
 */
#include "platform/ui/SignFreeArea.h"

#include "platform/scene/GameObject.h"

REGISTER_TYPE(SignFreeArea) { t.Field("gap", &SignFreeArea::gap); }
