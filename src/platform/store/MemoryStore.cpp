#include "platform/store/MemoryStore.h"

#include <algorithm>

namespace {
// The value when the key holds a T, else the default (a key of another kind reads as missing).
template <class T>
T Read(const KeyValueStore::Value* v, T def) {
  if (v == nullptr) return def;
  const T* held = std::get_if<T>(v);
  return held ? *held : def;
}
}  // namespace

int MemoryStore::GetInt(const std::string& key, int def) const { return Read(FindValue(key), def); }

float MemoryStore::GetFloat(const std::string& key, float def) const { return Read(FindValue(key), def); }

std::string MemoryStore::GetString(const std::string& key, std::string def) const {
  return Read(FindValue(key), std::move(def));
}

const KeyValueStore::Value* MemoryStore::FindValue(const std::string& key) const {
  auto it = mValues.find(key);
  return it == mValues.end() ? nullptr : &it->second;
}

void MemoryStore::SetValue(const std::string& key, Value value) { mValues.insert_or_assign(key, std::move(value)); }

std::vector<KeyValueStore::Entry> MemoryStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(mValues.size());
  for (const auto& [key, value] : mValues) out.push_back(Entry{key, KindOf(value), value});
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}
