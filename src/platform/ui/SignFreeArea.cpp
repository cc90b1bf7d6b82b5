/*
 * Registers the gap by name, the area's only own setting.
 */
#include "platform/ui/SignFreeArea.h"

REGISTER_TYPE(SignFreeArea) { t.Field("gap", &SignFreeArea::gap); }
