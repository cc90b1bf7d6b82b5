/*
 * Passes the game's sounds on to the mixer, with the volumes set before the object is installed as
 * the player.
 */
#include "app/GameAudio.h"

#include <cstdint>
#include <utility>

GameAudio::GameAudio(std::string contentRoot) : mixer_(std::move(contentRoot)) {
  ApplyVolumes();
  GameSounds::Install(this);
}

GameAudio::~GameAudio() { GameSounds::Install(nullptr); }

void GameAudio::Play(const std::string& name) { mixer_.Play(name); }

void GameAudio::Hold(const void* owner, const std::string& name, bool on) {
  // The owner's address only serves as a number here; it is not dereferenced.
  mixer_.Hold(reinterpret_cast<uintptr_t>(owner), name, on);
}

void GameAudio::ApplyVolumes() {
  mixer_.SetMusicVolume(Settings::Get(kMusicVolumeSetting));
  mixer_.SetEffectsVolume(Settings::Get(kEffectsVolumeSetting));
}
