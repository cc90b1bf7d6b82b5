#pragma once
// The game's sounds on the engine's mixer: installs itself as the player of GameSounds for its lifetime, and
// starts the music loop. The window makes one when an audio device opens; a test makes one to listen offline
// (pulling `mixer().Mix` itself). Without one, the game is silent and nothing is synthesized.
#include <string>

#include "core/GameSounds.h"
#include "platform/audio/AudioMixer.h"

class GameAudio : public ISoundPlayer {
 public:
  static constexpr const char* kMusic = "music";

  explicit GameAudio(std::string contentRoot = {});
  ~GameAudio() override;
  GameAudio(const GameAudio&) = delete;
  GameAudio& operator=(const GameAudio&) = delete;

  void Play(const std::string& name) override;
  void Hold(const void* owner, const std::string& name, bool on) override;
  AudioMixer& mixer() { return mixer_; }

 private:
  AudioMixer mixer_;
};
