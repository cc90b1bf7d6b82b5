#pragma once
// The audio device: SDL's default output, pulling the mixer's samples from SDL's audio thread. Window build only.
// Open() fails quietly (one debug line) where there is no device (a server, CI, a muted container): the game
// then plays silent and the caller never synthesizes anything.
class AudioMixer;

class SdlAudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() { Close(); }
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool Open(AudioMixer& mixer);
  void Close();
  bool open() const { return device_ != 0; }

 private:
  unsigned device_ = 0;
  bool subsystem_ = false;
};
