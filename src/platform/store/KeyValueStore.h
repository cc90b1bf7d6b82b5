#pragma once
// The persistent key-value store all progress lives in. A key holds one value of one kind (int, float or
// string); reading it as another kind gives the caller's default (and one warning in the log until the key is
// written again), writing it as another kind replaces the kind.
// Writes made inside a batch (the scene opens one for each frame) reach the disk together when the outermost batch
// ends; a write outside any batch is committed at once.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class KeyValueStore {
 public:
  // The numbers are the `kind` column of the save database: never renumber.
  enum class Kind { Int = 1, Float = 2, String = 3 };
  // The variant's index follows Kind (Int, Float, String).
  using Value = std::variant<int, float, std::string>;
  struct Entry {
    std::string key;
    Kind kind;
    Value value;
  };

  KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  virtual ~KeyValueStore() = default;

  virtual int GetInt(const std::string& key, int def = 0) const = 0;
  virtual float GetFloat(const std::string& key, float def = 0) const = 0;
  virtual std::string GetString(const std::string& key, std::string def = "") const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Every key with its kind and value, sorted by key (byte order); for dumps and tools.
  virtual std::vector<Entry> Entries() const = 0;

  // Holds back commits until the matching EndBatch; nested batches commit with the outermost one. A store swapped
  // in meanwhile has no batch open, so its EndBatch does nothing.
  void BeginBatch() { ++mBatchDepth; }
  void EndBatch() {
    if (mBatchDepth == 0) return;
    if (mBatchDepth == 1 && beforeCommit) beforeCommit();  // still inside the batch: its writes go with it
    if (--mBatchDepth == 0) Commit();
  }
  bool inBatch() const { return mBatchDepth > 0; }
  // Writes what is held back, in one transaction. Stores without a disk have nothing to write.
  virtual void Commit() {}
  // The player leaves: writes what is held back, trying now whatever the retry delay, and takes the quit's
  // backup. True when every change is on disk.
  virtual bool SaveAtQuit() {
    Commit();
    return !lastWriteFailed();
  }
  // The keys whose last change is not on disk, sorted; empty while everything is saved.
  virtual std::vector<std::string> Unsaved() const { return {}; }
  // Whether anything changed is not on disk yet (Unsaved() is not empty), without listing it.
  virtual bool HasUnsaved() const { return false; }

  // Something the player should be told about the save that is not a failing write (a damaged save restored from
  // a backup). TakeNotice hands it out once; the HUD shows it.
  const std::string& notice() const { return mNotice; }
  std::string TakeNotice() { return std::exchange(mNotice, std::string()); }

  // True while writes do not reach the disk (the values still change in memory, so the game goes on).
  bool lastWriteFailed() const { return mLastWriteFailed; }
  // Why progress is not being saved ("database or disk is full"), while lastWriteFailed(); the HUD shows it.
  const std::string& writeProblem() const { return mWriteProblem; }
  // Called once when writes start failing (not again until a write has succeeded).
  std::function<void(const std::string&)> onWriteError;
  // Called as the outermost batch ends, before its commit, with the batch still open: a value that goes with
  // every change written (the world's time, app/TimeAway) is written here and lands in the same commit.
  std::function<void()> beforeCommit;

  static Kind KindOf(const Value& v) { return static_cast<Kind>(v.index() + 1); }
  static const char* KindName(Kind kind);  // "int", "float", "string"

 protected:
  // Stores call this after each commit that should reach the disk; logs and notifies once per failing streak.
  // `what` names the commit ("key \"money\"", "3 changed values").
  void ReportWrite(bool ok, const std::string& what, const std::string& reason);
  void SetNotice(std::string text) { mNotice = std::move(text); }

 private:
  std::string mNotice;
  bool mLastWriteFailed = false;
  std::string mWriteProblem;
  int mBatchDepth = 0;
};

// The store the game uses. Until one is set it is an empty MemoryStore.
// Do not keep the reference across Set: the old store is destroyed.
class Store {
 public:
  static KeyValueStore& Get();
  // Replaces the current store; nullptr goes back to a fresh MemoryStore.
  static void Set(std::unique_ptr<KeyValueStore> store);
};

// The frame's batch as a scope, for code that writes several values as one change outside a frame.
class StoreBatch {
 public:
  StoreBatch() { Store::Get().BeginBatch(); }
  ~StoreBatch() { Store::Get().EndBatch(); }
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;
};
