#include "oil/OilShop.h"

REGISTER_TYPE(OilShop) { t.Field("boundaries", &OilShop::boundaries); }
