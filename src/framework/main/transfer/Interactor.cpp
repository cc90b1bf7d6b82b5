/*
 * Registers the hook type and exposes its two object references as fields.
 */
#include "framework/main/transfer/Interactor.h"

using Velmor::Engines::Dravik::Main::Interactor;
REGISTER_TYPE(Interactor) {
  t.Field("interactable", &Interactor::interactable);
  t.Field("interactableObject", &Interactor::interactableObject);
}
