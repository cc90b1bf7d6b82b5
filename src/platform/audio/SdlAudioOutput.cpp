#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>

#include "platform/audio/AudioMixer.h"
#include "platform/log/Log.h"

namespace {
void Pull(void* mixer, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}
}  // namespace

bool SdlAudioOutput::Open(AudioMixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Debug("Audio: no audio support ({0}); the game is silent", SDL_GetError());
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{}, got{};
  want.freq = AudioMixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;  // about 23 ms a callback
  want.callback = Pull;
  want.userdata = &mixer;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    Log::Debug("Audio: no output device ({0}); the game is silent", SDL_GetError());
    Close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  Log::Debug("Audio: {0} Hz mono on {1}", got.freq, SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
  return true;
}

void SdlAudioOutput::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}
