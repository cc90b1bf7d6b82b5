/*
 * Backs weak handles with one process-wide slot table. Construction claims a slot, Retire frees it
 * for reuse, and Resolve answers only to the generation current there.
 */
#include "platform/object/Object.h"

namespace {
struct Slot {
  Object* obj = nullptr;
  uint32_t generation = 0;
};
struct Slots {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: a zero handle is null
  std::vector<uint32_t> freeList;
  uint64_t made = 0;
};
Slots& S() {
  static Slots s;
  return s;
}
}  // namespace

Object::Object() {
  Slots& s = S();
  if (!s.freeList.empty()) {
    slot_ = s.freeList.back();
    s.freeList.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(s.slots.size());
    s.slots.emplace_back();
  }
  Slot& sl = s.slots[slot_];
  sl.obj = this;
  // A new slot starts at 1, retiring makes it 2, the next occupant gets 3.
  generation_ = ++sl.generation;
  serial_ = ++s.made;
}

Object::~Object() { Retire(); }

void Object::Retire() {
  // Retire can run before the destructor does; a second pass would free the slot twice.
  if (retired_) return;
  retired_ = true;
  Slots& s = S();
  Slot& sl = s.slots[slot_];
  sl.obj = nullptr;
  ++sl.generation;  // every handle to this object now reads null
  s.freeList.push_back(slot_);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  Slots& s = S();
  if (slot == 0 || slot >= s.slots.size()) return nullptr;
  const Slot& sl = s.slots[slot];
  return sl.generation == generation ? sl.obj : nullptr;
}
