/*
 * Gives the inherited AppearOver the class's fixed duration whenever the shop is animated.
 */
#include "framework/main/buildings/Shop.h"

namespace Velmor::Engines::Dravik::Main {

void Shop::Animate() { AppearOver(kAppearDuration); }

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::Shop;
REGISTER_TYPE(Shop) {}
