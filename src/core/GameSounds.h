#pragma once
// Sounds as the game asks for them: a named effect at an event (GameSounds::Play("coin") when money is
// collected) and loops held while something lasts (Hold(this, "pump_hum") each frame a pump fills). The names
// are recipes in content/sounds. The application installs the player (app/GameAudio, over the engine's
// mixer); with none installed, as headless and in tests that do not listen, a call costs a branch and nothing
// is synthesized.
#include <string>

class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  virtual void Play(const std::string& name) = 0;
  // Keeps the loop playing for `owner` while asked at least every quarter second; on = false stops it.
  virtual void Hold(const void* owner, const std::string& name, bool on) = 0;
};

class GameSounds {
 public:
  // Null removes the player.
  static void Install(ISoundPlayer* player);
  static void Play(const std::string& name);
  static void Hold(const void* owner, const std::string& name, bool on = true);
};
