#include "core/MoneySources.h"

#include "platform/store/KeyValueStore.h"

namespace Hints {
void Done(const char* key) {
  if (key && !IsDone(key)) Store::Get().SetInt(key, 1);
}
bool IsDone(const char* key) { return key && Store::Get().GetInt(key, 0) != 0; }
}  // namespace Hints
