/*
 * Registers OilShop with the type registry, together with its boundaries field.
 */
#include "framework/main/OilShop.h"

REGISTER_TYPE(OilShop) { t.Field("boundaries", &OilShop::boundaries); }
