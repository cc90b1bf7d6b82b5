/*
 * Registers ShopBase with the type registry, listing no fields of its own.
 */
#include "framework/base/ShopBase.h"

using Velmor::Engines::Dravik::Base::ShopBase;
REGISTER_TYPE(ShopBase) {}
