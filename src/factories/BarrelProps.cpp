/*
 * Spins a barrel while the player moves and hands it over when it touches a platform. The spin is
 * frame by frame and depends only on the player's speed, not on who holds the barrel. The handover
 * ends the spin, then moves the item in two steps, out of the player's container and into the
 * platform's.
 */
#include "factories/BarrelProps.h"

#include "core/Lazy.h"
#include "framework/base/products/ProductContainerBase.h"
#include "platform/physics/Colliders.h"
#include "platform/random/Random.h"
#include "platform/services/Haptics.h"
#include "platform/time/Time.h"
#include "framework/base/actors/Player.h"

using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductItem;

void BarrelRoll::Awake() { randomCoefficient = Random::Range(0.5f, 1.5f); }

void BarrelRoll::Update() {
  Player* player = Lazy::player.get();
  if (!player || player->currentSpeed <= 0.1f) return;
  transform()->Rotate(Vec3{0, -(rotationSpeed * randomCoefficient * Time::deltaTime()), 0}, false);
}

void EmptyBarrel::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Platform")) return;
  ProductContainerBase* platform = other.gameObject()->GetComponentInChildren<ProductContainerBase>();
  // Comes before the availability check, so a barrel touching a full platform stops spinning too.
  if (BarrelRoll* roll = GetComponentInChildren<BarrelRoll>(true)) roll->setEnabled(false);
  if (!platform || !platform->Available()) return;
  if (!_productItem) _productItem = GetComponentInParent<ProductItem>();
  ProductItem* item = _productItem.get();
  Player* player = Lazy::player.get();
  ProductContainerBase* hands = player ? player->GetComponent<ProductContainerBase>() : nullptr;
  if (!item || !hands) return;
  Haptics::Light();
  // Only a barrel the player carries jumps; one lying in another container stays where it is.
  if (hands->UseProduct(item, player->gameObject()) != item) return;
  // Runs only once the player's container has given up this very item, so the barrel is never
  // pulled into the platform while the player still holds it.
  platform->Pull(item, player->gameObject());
}

REGISTER_TYPE(BarrelRoll) {
  t.Field("rotationSpeed", &BarrelRoll::rotationSpeed);
  t.Field("randomCoefficient", &BarrelRoll::randomCoefficient);
}
REGISTER_TYPE(EmptyBarrel) {}
