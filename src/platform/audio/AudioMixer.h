#pragma once
// The mixer: named sounds from content/sounds (SoundRecipe.h) played on two buses, effects and music, each with
// its volume, into one mono stream at kRate samples a second.
//
//   AudioMixer mixer;              // nothing is synthesized yet
//   mixer.Play("coin");            // synthesized on this first ask (a few hundred microseconds), then kept
//   mixer.Hold(pump, "pump_hum");  // a loop that plays while it is held: asked again at least every kHoldSeconds
//   mixer.PlayMusic("music");      // the music loop, synthesized on a worker thread; it starts when ready
//   mixer.Mix(buffer, frames);     // the device's callback (SdlAudioOutput) or a test pulls samples
//
// Threads: Play, Hold, PlayMusic and the volume setters are called from the game's thread, Mix from the audio
// device's; a mutex keeps the voices, and synthesis never runs under it. A sound starts at the next sample Mix
// produces, so a test that mixes one frame's samples after each game frame finds each sound at its frame.
// A name without a readable recipe logs one line naming the file and the fault and plays nothing.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SoundRecipe.h"

class AudioMixer {
 public:
  static constexpr int kRate = 44100;
  // A held loop that is not asked for again within this long fades out (its owner stopped or is gone).
  static constexpr float kHoldSeconds = 0.25f;

  // Sounds under `root`/sounds (the content root when empty).
  explicit AudioMixer(std::string root = {});
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  void Play(const std::string& name, float gain = 1);
  // Keeps the loop `name` playing for `key` (any id: the owner's address); on = false stops it at once.
  void Hold(uintptr_t key, const std::string& name, bool on = true);
  void PlayMusic(const std::string& name);
  void StopMusic();

  // 0..1 each (clamped); they scale what plays from the next mixed sample.
  void SetEffectsVolume(float v);
  void SetMusicVolume(float v);
  float effectsVolume() const { return effectsVolume_.load(); }
  float musicVolume() const { return musicVolume_.load(); }

  // Writes `frames` samples into `out` (replacing what is there).
  void Mix(float* out, int frames);

  // The samples of a named sound (synthesized on the first ask); null without a readable recipe.
  std::shared_ptr<const std::vector<float>> Samples(const std::string& name);
  // Every sound started so far: its name and the first sample it sounds at (tests read it).
  struct Cue {
    std::string name;
    int64_t sample;
  };
  std::vector<Cue> cues() const;
  int64_t samplesMixed() const;
  bool musicReady() const { return musicReady_.load(); }

 private:
  struct Sound {
    std::shared_ptr<const std::vector<float>> samples;
    bool loop = false;
  };
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;
    size_t at = 0;
    float gain = 1;
    bool loop = false;
    uintptr_t key = 0;      // a held loop's owner; 0 for one-shots
    int64_t heldUntil = 0;  // sample after which a held loop fades
    float fade = 1;         // 1 playing, falling to 0 when released
    bool releasing = false;
  };
  const Sound* Find(const std::string& name);

  std::string root_;
  std::mutex soundsMutex_;
  std::map<std::string, std::unique_ptr<Sound>> sounds_;  // null: no readable recipe (said once)
  mutable std::mutex voicesMutex_;
  std::vector<Voice> voices_;
  std::vector<Cue> cues_;
  int64_t mixed_ = 0;
  std::atomic<float> effectsVolume_{1}, musicVolume_{0.5f};
  // The music: synthesized by `musicThread_` into `music_`, then played round and round.
  std::thread musicThread_;
  std::shared_ptr<const std::vector<float>> music_;
  std::atomic<bool> musicReady_{false};
  size_t musicAt_ = 0;
  bool musicOn_ = false;
};
