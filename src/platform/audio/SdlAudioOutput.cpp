/*
 * Connects an AudioMixer to the default SDL output device, whose callback pulls samples from it.
 * Open checks for a likely output, starts the audio subsystem, then opens and unpauses the device;
 * a failure at any step returns false and leaves the game silent. Close undoes whatever Open
 * achieved.
 */
#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/audio/AudioMixer.h"
#include "platform/log/Log.h"

namespace {
// Whether any sound server or card is there to open. Without one SDL would try ALSA, whose library prints a page
// of errors to stderr before failing; an explicit SDL_AUDIODRIVER is always tried.
bool AnyOutputAround() {
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
    if (std::filesystem::exists(std::filesystem::path(run) / "pulse" / "native", ec) ||
        std::filesystem::exists(std::filesystem::path(run) / "pipewire-0", ec))
      return true;
  // With the error code, a missing directory gives an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
    if (e.path().filename().string().rfind("pcmC", 0) == 0) return true;
  return false;
}

// SDL counts bytes: a 4096-byte mono float buffer is 1024 frames.
void Pull(void* mixer, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}
}  // namespace

bool SdlAudioOutput::Open(AudioMixer& mixer) {
  if (!AnyOutputAround()) {
    Log::Debug("Audio: no sound server or card; the game is silent");
    return false;
  }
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
  // Allowing no changes (the final 0) makes SDL convert for the hardware, so the callback keeps
  // the requested rate and format. The mixer is passed by address and must outlive the open
  // device.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    Log::Debug("Audio: no output device ({0}); the game is silent", SDL_GetError());
    Close();
    return false;
  }
  // SDL opens devices paused; the callback gets no calls until this.
  SDL_PauseAudioDevice(device_, 0);
  Log::Debug("Audio: {0} Hz mono on {1}", got.freq, SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
  return true;
}

// The device goes before its subsystem. Resetting both fields makes a second call harmless and
// lets Open use this after a partial start.
void SdlAudioOutput::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}
