/*
 * Enabling a place adds it to the list of the requester above it, and disabling removes it from
 * that same list.
 */
#include "framework/base/actors/ActorLifeCycleBase.h"

#include <algorithm>

#include "framework/base/actors/ActorRequesterBase.h"

namespace Velmor::Engines::Dravik::Base {

void ActorLifeCycleBase::OnEnable() {
  ownerShop = GetComponentInParent<ShopBase>(true);
  requester = GetComponentInParent<ActorRequesterBase>(true);
  ActorRequesterBase* r = requester.get();
  if (!r) return;
  auto& list = r->actorLifeCycles;
  // A second entry would double this place's chance in the requester's random pick.
  if (std::none_of(list.begin(), list.end(), [this](const Ref<ActorLifeCycleBase>& l) { return l.get() == this; }))
    list.emplace_back(this);
}

void ActorLifeCycleBase::OnDisable() {
  // No new search here: the place may have another parent by now.
  if (ActorRequesterBase* r = requester.get())
    std::erase_if(r->actorLifeCycles, [this](const Ref<ActorLifeCycleBase>& l) { return l.get() == this; });
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ActorLifeCycleBase;
REGISTER_TYPE(ActorLifeCycleBase) {}
