/*
 * Turns named recipes into cached sample buffers and sums the playing voices and one music loop
 * into a mono block. Play and Hold look the sound up first and only then take the voice lock to
 * queue a voice. Mix holds that same lock while it renders, drops finished voices and advances
 * mixed_, the sample clock that cues and hold deadlines are measured against.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

AudioMixer::AudioMixer(std::string root) : root_(std::move(root)) {}

AudioMixer::~AudioMixer() {
  // The worker uses this object's members, and destroying a joinable std::thread would terminate
  // the program.
  if (musicThread_.joinable()) musicThread_.join();
}

const AudioMixer::Sound* AudioMixer::Find(const std::string& name) {
  std::lock_guard<std::mutex> lock(soundsMutex_);
  auto it = sounds_.find(name);
  if (it != sounds_.end()) return it->second.get();
  std::unique_ptr<Sound> sound;
  std::string path = (root_.empty() ? Resources::ContentRoot() : root_) + "/sounds/" + name + ".json";
  std::string error;
  if (!Resources::IsSafeName(name)) {
    Log::Error("Sound \"{0}\": not a sound name; nothing plays", name);
  } else if (std::optional<Json> json = ParseJsonFile(path, &error)) {
    if (std::optional<SoundRecipe> recipe = ParseSoundRecipe(*json, error)) {
      sound = std::make_unique<Sound>();
      sound->samples = std::make_shared<const std::vector<float>>(SynthesizeSound(*recipe, kRate));
      sound->loop = recipe->loop;
    } else {
      Log::Error("Sound {0}: {1}; nothing plays", path, error);
    }
  } else {
    Log::Error("Sound {0}: {1}; nothing plays", path, error);
  }
  // A failure is stored as null too, so a bad name is neither parsed nor logged again. Entries are
  // never erased, so the returned pointer stays valid after the lock is released.
  return sounds_.emplace(name, std::move(sound)).first->second.get();
}

std::shared_ptr<const std::vector<float>> AudioMixer::Samples(const std::string& name) {
  const Sound* s = Find(name);
  return s ? s->samples : nullptr;
}

void AudioMixer::Play(const std::string& name, float gain) {
  const Sound* s = Find(name);
  if (!s) return;
  std::lock_guard<std::mutex> lock(voicesMutex_);
  Voice v;
  v.samples = s->samples;
  v.gain = gain;
  v.loop = s->loop;
  voices_.push_back(std::move(v));
  cues_.push_back({name, mixed_});
}

// The key must be nonzero, since Mix applies fades and expiry only to keyed voices. Repeated calls
// push the deadline on: 0.25 s at 44100 Hz is 11025 samples past mixed_.
void AudioMixer::Hold(uintptr_t key, const std::string& name, bool on) {
  const Sound* s = on ? Find(name) : nullptr;
  if (on && !s) return;
  std::lock_guard<std::mutex> lock(voicesMutex_);
  int64_t until = mixed_ + static_cast<int64_t>(kHoldSeconds * kRate);
  // When switching off, s is null, so the key alone matches. A releasing voice is skipped, so
  // holding again during its fade starts a fresh voice.
  for (Voice& v : voices_)
    if (v.key == key && !v.releasing && (!s || v.samples == s->samples)) {
      if (on)
        v.heldUntil = until;
      else
        v.releasing = true;
      return;
    }
  if (!on) return;
  Voice v;
  v.samples = s->samples;
  v.loop = true;
  v.key = key;
  v.heldUntil = until;
  v.fade = 0.02f;  // fades in over a few milliseconds: no click
  voices_.push_back(std::move(v));
  cues_.push_back({name, mixed_});
}

void AudioMixer::PlayMusic(const std::string& name) {
  // The thread stays joinable until the destructor, so later calls only switch the music back on
  // and their name is ignored.
  if (musicOn_ || musicThread_.joinable()) {
    musicOn_ = true;
    return;
  }
  musicOn_ = true;
  // Seconds of sound take a while to make: off the game's thread, so no frame waits for it.
  musicThread_ = std::thread([this, name] {
    if (auto samples = Samples(name)) {
      std::lock_guard<std::mutex> lock(voicesMutex_);
      music_ = std::move(samples);
      musicReady_ = true;
    }
  });
}

void AudioMixer::StopMusic() {
  std::lock_guard<std::mutex> lock(voicesMutex_);
  musicOn_ = false;
}

void AudioMixer::SetEffectsVolume(float v) { effectsVolume_ = std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f); }
void AudioMixer::SetMusicVolume(float v) { musicVolume_ = std::clamp(std::isfinite(v) ? v : 0.5f, 0.0f, 1.0f); }

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  std::lock_guard<std::mutex> lock(voicesMutex_);
  float effects = effectsVolume_.load(), music = musicVolume_.load();
  // One full fade takes 1323 samples, a step of about 0.00076 each.
  const float fadeStep = 1.0f / (0.03f * kRate);  // 30 ms fades for loops
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    for (int i = 0; i < frames; ++i) {
      if (v.at >= s.size()) {
        if (!v.loop) break;
        v.at = 0;
      }
      if (v.key) {
        bool held = !v.releasing && mixed_ + i < v.heldUntil;
        v.fade = held ? std::min(1.0f, v.fade + fadeStep) : v.fade - fadeStep;
        if (v.fade <= 0) {
          // Moving to the end and clearing loop makes the voice match the removal test below.
          v.releasing = true;
          v.at = s.size();
          v.loop = false;
          break;
        }
      }
      out[i] += s[v.at++] * v.gain * v.fade * effects;
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop && v.at >= v.samples->size(); }),
                voices_.end());
  // musicAt_ is kept while the music is off, so it resumes where it stopped.
  if (musicOn_ && music_ && !music_->empty()) {
    const std::vector<float>& m = *music_;
    for (int i = 0; i < frames; ++i) {
      out[i] += m[musicAt_] * music;
      musicAt_ = (musicAt_ + 1) % m.size();
    }
  }
  // A soft limit: many coins at once stay below full scale without a hard clip.
  for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i]);
  // Advanced last, because the hold test above counts from the block's first sample.
  mixed_ += frames;
}

std::vector<AudioMixer::Cue> AudioMixer::cues() const {
  std::lock_guard<std::mutex> lock(voicesMutex_);
  return cues_;
}

int64_t AudioMixer::samplesMixed() const {
  std::lock_guard<std::mutex> lock(voicesMutex_);
  return mixed_;
}
