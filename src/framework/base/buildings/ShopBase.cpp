/*
 * Registers the shop type for reflection, with no fields of its own.
 */
#include "framework/base/buildings/ShopBase.h"

using Velmor::Engines::Dravik::Base::ShopBase;
REGISTER_TYPE(ShopBase) {}
