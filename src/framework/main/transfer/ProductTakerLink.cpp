/*
 * Forwards the receiver calls to another component. Target() resolves `taker` anew on each call,
 * so a changed link takes effect at once.
 */
#include "framework/main/transfer/ProductTakerLink.h"

#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Main {

Base::IProductTaker* ProductTakerLink::Target() {
  Behaviour* b = taker.get();
  // A cast of null gives null, so an unset taker and one of the wrong class end in the same
  // warning.
  auto* target = dynamic_cast<Base::IProductTaker*>(b);
  // A link to itself would call itself without end.
  if (target && target != this) return target;
  if (!_warned) {
    _warned = true;
    Log::Warning("[TRANSFER] {0}: ProductTakerLink has no receiver (taker {1}); it takes nothing", gameObject()->path(),
                 b ? b->gameObject()->path() : std::string("unset"));
  }
  return nullptr;
}

// The result is not needed; resolving here puts the warning for a bad link in the log before the
// first transfer.
void ProductTakerLink::Start() { Target(); }

void ProductTakerLink::toggleInteraction(bool open) {
  if (auto* t = Target()) t->toggleInteraction(open);
}

bool ProductTakerLink::IsTaking() {
  auto* t = Target();
  return t && t->IsTaking();
}

bool ProductTakerLink::HasRoomFor(Base::ProductItem& item) {
  auto* t = Target();
  return t && t->HasRoomFor(item);
}

void ProductTakerLink::Take(Base::ProductItem* item, GameObject* carrier) {
  if (auto* t = Target()) t->Take(item, carrier);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ProductTakerLink;

REGISTER_TYPE(ProductTakerLink) { t.Field("taker", &ProductTakerLink::taker); }
