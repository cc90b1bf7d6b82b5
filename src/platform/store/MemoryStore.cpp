/*
 * Holds the values in memory and implements the typed reads, deletion and listing on top of them.
 * The three getters go through Read, which finds the value and checks its kind. mKindWarned
 * remembers which keys have already been reported, and writing or deleting a key clears its entry
 * so that a later mismatch is reported again.
 */
#include "platform/store/MemoryStore.h"

#include <algorithm>

#include "platform/log/Log.h"

// The value when the key holds a T, else the default. A key of another kind is a damaged save or a mix-up of
// keys: it reads as missing, and says so once.
template <class T>
T MemoryStore::Read(const std::string& key, T def, Kind asked) const {
  const Value* v = FindValue(key);
  if (v == nullptr) return def;
  // The held type has to match exactly: an int 3 read through GetFloat gives the default, not 3.0.
  // `asked` only words the warning.
  if (const T* held = std::get_if<T>(v)) return *held;
  if (mKindWarned.insert(key).second)
    Log::Warning("[STORE] \"{0}\" is saved as {1} but read as {2}; the default is used", key,
                 KindName(KindOf(*v)), KindName(asked));
  return def;
}

int MemoryStore::GetInt(const std::string& key, int def) const { return Read(key, def, Kind::Int); }

float MemoryStore::GetFloat(const std::string& key, float def) const { return Read(key, def, Kind::Float); }

std::string MemoryStore::GetString(const std::string& key, std::string def) const {
  return Read(key, std::move(def), Kind::String);
}

const KeyValueStore::Value* MemoryStore::FindValue(const std::string& key) const {
  auto it = mValues.find(key);
  return it == mValues.end() ? nullptr : &it->second;
}

void MemoryStore::SetValue(const std::string& key, Value value) {
  if (!mKindWarned.empty()) mKindWarned.erase(key);
  // Replaces the whole variant, so a key can change kind.
  mValues.insert_or_assign(key, std::move(value));
}

void MemoryStore::DeleteKey(const std::string& key) {
  if (!mKindWarned.empty()) mKindWarned.erase(key);
  mValues.erase(key);
}

void MemoryStore::DeleteAll() {
  mKindWarned.clear();
  mValues.clear();
}

std::vector<KeyValueStore::Entry> MemoryStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(mValues.size());
  for (const auto& [key, value] : mValues) out.push_back(Entry{key, KindOf(value), value});
  // Sorted here so the listing does not depend on the container's order.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}
