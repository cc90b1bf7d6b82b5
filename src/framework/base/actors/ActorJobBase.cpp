/*
 * Registers the supply and demand job types, each with its container and allocater references. The
 * allocater header is included here because the job header only forward-declares that type.
 */
#include "framework/base/actors/ActorJobBase.h"

#include "framework/base/transfer/ProductAllocaterBase.h"

using Velmor::Engines::Dravik::Base::ActorDemandJobBase;
using Velmor::Engines::Dravik::Base::ActorSupplyJobBase;

REGISTER_TYPE(ActorSupplyJobBase) {
  t.Field("container", &ActorSupplyJobBase::container);
  t.Field("allocater", &ActorSupplyJobBase::allocater);
}

REGISTER_TYPE(ActorDemandJobBase) {
  t.Field("container", &ActorDemandJobBase::container);
  t.Field("allocater", &ActorDemandJobBase::allocater);
}
