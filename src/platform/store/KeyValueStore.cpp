/*
 * Reduces a stream of commit results to one error per failing streak and one message on recovery,
 * and owns the process-wide current store, which Get creates on demand.
 */
#include "platform/store/KeyValueStore.h"

#include "platform/log/Log.h"
#include "platform/store/MemoryStore.h"

const char* KeyValueStore::KindName(Kind kind) {
  switch (kind) {
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::String: return "string";
  }
  return "unknown";
}

void KeyValueStore::ReportWrite(bool ok, const std::string& what, const std::string& reason) {
  if (ok) {
    if (mLastWriteFailed) Log::Info("[STORE] Saving works again; the values changed meanwhile are saved");
    mLastWriteFailed = false;
    mWriteProblem.clear();
    return;
  }
  if (mLastWriteFailed) return;
  mLastWriteFailed = true;
  std::string message = fmt::format("Progress could not be saved ({0}): {1}", what, reason);
  // The streak's first reason stays until a write succeeds, even if later failures differ.
  mWriteProblem = reason;
  Log::Error("[STORE] {0}", message);
  if (onWriteError) onWriteError(message);
}

namespace {
std::unique_ptr<KeyValueStore>& Current() {
  static std::unique_ptr<KeyValueStore> current;
  return current;
}
}  // namespace

KeyValueStore& Store::Get() {
  auto& current = Current();
  if (!current) current = std::make_unique<MemoryStore>();
  return *current;
}

// Null is allowed: the next Get finds nothing and builds a fresh MemoryStore.
void Store::Set(std::unique_ptr<KeyValueStore> store) { Current() = std::move(store); }
