// Scene and template files: any text is either refused with a message or loads (with reports) into a scene that
// dumps, copies (Instantiate of a live object goes through the same builder) and tears down cleanly. Inputs may
// instantiate the level's real templates by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::World world;
  if (!LoadSceneText(*world.scene, text, "fuzz.scene.json")) return 0;
  (void)DumpScene(*world.scene).dump();
  std::vector<GameObject*> roots;
  for (auto& r : world.scene->roots()) roots.push_back(r.get());
  for (GameObject* r : roots) (void)Instantiate(r);
  return 0;
}
