#include "core/GameSounds.h"

#include "core/CatchUp.h"

namespace {
ISoundPlayer* g_player = nullptr;
}  // namespace

void GameSounds::Install(ISoundPlayer* player) { g_player = player; }

void GameSounds::Play(const std::string& name) {
  if (g_player && !CatchUp::running()) g_player->Play(name);
}

void GameSounds::Hold(const void* owner, const std::string& name, bool on) {
  // A loop may always stop; none starts while the world catches up.
  if (g_player && !(on && CatchUp::running())) g_player->Hold(owner, name, on);
}
