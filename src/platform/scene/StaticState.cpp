/*
 * Keeps one process-wide list of named holders and runs their reset functions in registration
 * order, either for the SceneLoad ones or for the whole list.
 */
#include "platform/scene/StaticState.h"

#include "platform/log/Log.h"

namespace {
// Function-local: holders register during static initialisation, in any order of the files.
std::vector<StaticState::Holder>& List() {
  static std::vector<StaticState::Holder> holders;
  return holders;
}

void ResetWhere(bool sceneLoadOnly) {
  for (const auto& h : List())
    if (h.reset && (!sceneLoadOnly || h.lifetime == StaticLifetime::SceneLoad)) h.reset();
}
}  // namespace

bool StaticState::Register(const std::string& name, StaticLifetime lifetime, void (*reset)()) {
  if (Find(name)) {
    Log::Error("Static holder \"{0}\" is registered twice; the second registration is ignored", name);
    return false;
  }
  List().push_back({name, lifetime, reset});
  return true;
}

void StaticState::ResetForSceneLoad() { ResetWhere(true); }
void StaticState::ResetAll() { ResetWhere(false); }
const std::vector<StaticState::Holder>& StaticState::Holders() { return List(); }

// The result points into the vector, so a later Register() can reallocate it and leave the pointer
// dangling; use it before anything else registers.
const StaticState::Holder* StaticState::Find(const std::string& name) {
  for (const auto& h : List())
    if (h.name == name) return &h;
  return nullptr;
}

void ResetStatics() { StaticState::ResetAll(); }
