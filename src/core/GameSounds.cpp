#include "core/GameSounds.h"

namespace {
ISoundPlayer* g_player = nullptr;
}  // namespace

void GameSounds::Install(ISoundPlayer* player) { g_player = player; }

void GameSounds::Play(const std::string& name) {
  if (g_player) g_player->Play(name);
}

void GameSounds::Hold(const void* owner, const std::string& name, bool on) {
  if (g_player) g_player->Hold(owner, name, on);
}
