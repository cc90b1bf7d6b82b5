/*
 * Maps each hint key to its own persisted 0 or 1 flag, which Done sets and IsDone reads, both
 * through the same lookup.
 */
#include "core/MoneySources.h"

#include <cstring>

#include "core/StoredValue.h"

namespace {
const StoredKey kPumpGunForm{"Hints", "", HintKeys::kPumpGun, ""};
const StoredKey kBarrelsToShelfForm{"Hints", "", HintKeys::kBarrelsToShelf, ""};
const StoredKey kForkliftToPalletForm{"Hints", "", HintKeys::kForkliftToPallet, ""};

// The done flag of a hint key; null for a key that is not a hint's.
StoredInt* Flag(const char* key) {
  static StoredInt pumpGun{kPumpGunForm, Stored::Global(), 0, Stored::Flag()};
  static StoredInt barrelsToShelf{kBarrelsToShelfForm, Stored::Global(), 0, Stored::Flag()};
  static StoredInt forkliftToPallet{kForkliftToPalletForm, Stored::Global(), 0, Stored::Flag()};
  if (!key) return nullptr;
  // Keys are compared by their text, so a caller's own copy of the string matches too.
  if (std::strcmp(key, HintKeys::kPumpGun) == 0) return &pumpGun;
  if (std::strcmp(key, HintKeys::kBarrelsToShelf) == 0) return &barrelsToShelf;
  if (std::strcmp(key, HintKeys::kForkliftToPallet) == 0) return &forkliftToPallet;
  return nullptr;
}
}  // namespace

namespace Hints {
void Done(const char* key) {
  // Writes only on the first call, so repeating the action costs no further store writes; an
  // unknown or null key is ignored.
  if (StoredInt* f = Flag(key); f && f->get() == 0) f->set(1);
}
bool IsDone(const char* key) {
  StoredInt* f = Flag(key);
  // An unknown key reads as not done.
  return f && f->get() != 0;
}
}  // namespace Hints
