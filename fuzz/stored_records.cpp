// Records the game reads back from the store: a permanent container's item list and the player's position. The
// first byte picks the record, the rest is the stored text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "framework/main/products/CarryProductSequencer.h"
#include "framework/main/products/ProductContainer.h"
#include "framework/base/actors/Player.h"

using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Main::CarryProductSequencer;
using Velmor::Engines::Dravik::Main::ProductContainer;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::World world;
  if (data[0] % 2 == 0) {
    // A shelf of 8 whose list names the level's real product kinds (or anything else).
    GameObject* g = world.scene->CreateGameObject("Shelf", nullptr);
    g->AddComponent<CarryProductSequencer>()->capactiy = 8;
    auto* c = g->AddComponent<ProductContainer>();
    c->isPermanent = true;
    Store::Get().SetString(c->storageKey(), text);
    c->Load();
    if (c->productCount() > 8) std::abort();  // more than it holds
  } else {
    GameObject* g = world.scene->CreateGameObject("Player", nullptr);
    auto* p = g->AddComponent<Player>();
    Store::Get().SetString(Player::kPositionKey, text);
    Vec3 v = p->permanetPosition();
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) std::abort();
  }
  return 0;
}
