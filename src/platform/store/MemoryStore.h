#pragma once
// A store held in memory only: the unit tests' store, and the read copy inside SqliteStore.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/store/KeyValueStore.h"

class MemoryStore : public KeyValueStore {
 public:
  int GetInt(const std::string& key, int def = 0) const override;
  float GetFloat(const std::string& key, float def = 0) const override;
  std::string GetString(const std::string& key, std::string def = "") const override;
  void SetInt(const std::string& key, int value) override { SetValue(key, value); }
  void SetFloat(const std::string& key, float value) override { SetValue(key, value); }
  void SetString(const std::string& key, const std::string& value) override { SetValue(key, value); }
  bool HasKey(const std::string& key) const override { return mValues.count(key) != 0; }
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<Entry> Entries() const override;

  // The stored value, or nullptr for a missing key.
  const Value* FindValue(const std::string& key) const;
  void SetValue(const std::string& key, Value value);
  size_t size() const { return mValues.size(); }

 private:
  template <class T>
  T Read(const std::string& key, T def, Kind asked) const;

  std::unordered_map<std::string, Value> mValues;
  // Keys already reported as read with another kind than they hold (one warning until the key changes).
  mutable std::unordered_set<std::string> mKindWarned;
};
