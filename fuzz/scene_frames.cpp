// Scene files that load, played for a few frames: the start hooks and first updates of every component the
// input builds (with the values it gives them) run, then the scene tears down.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/scene/SceneFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::World world;
  world.scene->system<InputSystem>();
  if (!LoadSceneText(*world.scene, text, "fuzz.scene.json")) return 0;
  for (int i = 0; i < 3; ++i) world.scene->Frame(1.0f / 60.0f);
  return 0;
}
