// The remote configuration file: any text leaves every value either read or at its default, never a crash, and
// every kind of read of every key it holds is safe.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/RemoteConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  RemoteConfig::LoadText(text, "fuzz");
  for (const std::string& key : RemoteConfig::Keys()) {
    (void)RemoteConfig::GetInt(key, 1);
    (void)RemoteConfig::GetFloat(key, 1);
    (void)RemoteConfig::GetString(key, "");
  }
  RemoteConfig::Clear();
  return 0;
}
