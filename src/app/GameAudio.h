#pragma once
// The game's sounds on the engine's mixer: installs itself as the player of GameSounds for its lifetime, and
// starts the music loop. The window makes one when an audio device opens; a test makes one to listen offline
// (pulling `mixer().Mix` itself). Without one, the game is silent and nothing is synthesized.
// The two volumes are the player's settings (the pause menu's settings page sets them); the mixer takes them
// at construction and at each ApplyVolumes.
#include <string>

#include "core/GameSounds.h"
#include "platform/audio/AudioMixer.h"
#include "platform/settings/Settings.h"

class GameAudio : public ISoundPlayer {
 public:
  static constexpr const char* kMusic = "music";
  static constexpr FloatSetting kMusicVolumeSetting{"musicVolume", 0.5f, 0.0f, 1.0f};
  static constexpr FloatSetting kEffectsVolumeSetting{"effectsVolume", 1.0f, 0.0f, 1.0f};

  explicit GameAudio(std::string contentRoot = {});
  ~GameAudio() override;
  GameAudio(const GameAudio&) = delete;
  GameAudio& operator=(const GameAudio&) = delete;

  void Play(const std::string& name) override;
  void Hold(const void* owner, const std::string& name, bool on) override;
  AudioMixer& mixer() { return mixer_; }
  // The volume settings onto the mixer's two buses (cheap: two reads from memory, two atomic stores).
  void ApplyVolumes();

 private:
  AudioMixer mixer_;
};
