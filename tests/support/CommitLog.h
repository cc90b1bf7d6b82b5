#pragma once
// What a kill would find: the balance and the other end of a flow (a pile's total, a zone's amount due) as each
// commit left them, a write outside a batch being its own commit as in the save database; and how often the
// balance was written.
#include <string>
#include <utility>
#include <vector>

#include "core/CurrentGame.h"
#include "platform/store/MemoryStore.h"

class CommitLog : public MemoryStore {
 public:
  struct Committed {
    int other, money;
  };
  // otherDefault: what the other end reads as while it is not stored (a zone's price).
  explicit CommitLog(std::string otherKey, int otherDefault = 0)
      : otherKey_(std::move(otherKey)), otherDefault_(otherDefault) {}
  void SetInt(const std::string& key, int value) override {
    MemoryStore::SetInt(key, value);
    changed_ = true;
    if (key == CurrentGame::kMoneyKey) ++moneyWrites;
    if (!inBatch()) Commit();
  }
  void Commit() override {
    if (!std::exchange(changed_, false)) return;
    commits.push_back({GetInt(otherKey_, otherDefault_), GetInt(CurrentGame::kMoneyKey, CurrentGame::kStartMoney)});
  }
  std::vector<Committed> commits;
  int moneyWrites = 0;

 private:
  std::string otherKey_;
  int otherDefault_;
  bool changed_ = false;
};
