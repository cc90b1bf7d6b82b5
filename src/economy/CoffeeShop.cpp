/*
 * Registers promotionShelf with the type registry under its field name; nothing else happens here.
 */
#include "economy/CoffeeShop.h"

REGISTER_TYPE(CoffeeShop) { t.Field("promotionShelf", &CoffeeShop::promotionShelf); }
