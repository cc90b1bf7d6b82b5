/*
 * Registers the shop's two scene references under their field names.
 */
#include "oil/OilShop.h"

#include "oil/PetrolHole.h"

REGISTER_TYPE(OilShop) {
  t.Field("boundaries", &OilShop::boundaries);
  t.Field("petrolholesArea", &OilShop::petrolholesArea);
}
