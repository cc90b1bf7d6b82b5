/*
 * Registers CoffeeShop with the type registry, together with its promotionShelf field.
 */
#include "framework/main/CoffeeShop.h"

REGISTER_TYPE(CoffeeShop) { t.Field("promotionShelf", &CoffeeShop::promotionShelf); }
