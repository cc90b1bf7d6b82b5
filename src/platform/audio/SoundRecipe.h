#pragma once
// Sounds made from short recipes (content/sounds/<Name>.json) instead of recordings: layers of oscillators and
// noise with an envelope, played as a pitch sweep or as a run of notes.
//
//   // A coin: two bright notes, the second a fifth up, over a short shimmer.
//   { "volume": 0.7,
//     "layers": [
//       { "wave": "square", "notes": [83, 90], "step": 0.07, "length": 0.09, "decay": 0.05, "volume": 0.35 },
//       { "wave": "sine", "freq": [2600, 2200], "duration": 0.18, "decay": 0.06, "volume": 0.2 } ] }
//
// Fields (all optional but "layers"):
// - "volume" (0..1, default 1): the whole sound's level; "loop": true for a sound held on (a hum, an engine): it
//   repeats its whole length while held, so recipes for loops keep their layers whole cycles long.
// - A layer: "wave" sine | square | saw | triangle | noise (default sine); either "freq": [from, to] in Hz (a
//   sweep over "duration" seconds, default 0.2) or "notes": [MIDI numbers, null for a rest] each "step" seconds
//   apart and "length" seconds long (default the step); "start" (seconds of delay); "attack" (seconds, default
//   0.005); "decay" (seconds for the level to fall to a third; 0, the default, holds it); "release" (seconds of
//   fade at each note's end, default 0.01); "volume" (0..1, default 0.5); "vibrato": [rate Hz, depth semitones];
//   "lowpass" (Hz: a one-pole filter, for thuds and rumbles); "tremolo": [rate Hz, depth 0..1].
// A fault (an unknown wave, a negative time, a sound longer than 30 s) is reported with its place; the caller
// logs it and plays nothing for that name.
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

struct SoundLayer {
  enum class Wave { Sine, Square, Saw, Triangle, Noise };
  Wave wave = Wave::Sine;
  float freqFrom = 440, freqTo = 440;  // Hz, for a sweep
  float duration = 0.2f;               // s, for a sweep
  std::vector<int> notes;              // MIDI numbers; -1 a rest
  float step = 0.1f, length = 0;       // s; length 0: the step
  float start = 0, attack = 0.005f, decay = 0, release = 0.01f;  // s
  float volume = 0.5f;                                            // [Limit: 0..1]
  float vibratoRate = 0, vibratoDepth = 0;                        // Hz, semitones
  float tremoloRate = 0, tremoloDepth = 0;                        // Hz, 0..1
  float lowpass = 0;                                              // Hz; 0: none
  // Seconds from the sound's start to this layer's last sample.
  float End() const;
};

struct SoundRecipe {
  float volume = 1;
  bool loop = false;
  std::vector<SoundLayer> layers;
  float Length() const;  // s
};

inline constexpr float kMaxSoundSeconds = 30;

std::optional<SoundRecipe> ParseSoundRecipe(const Json& json, std::string& error);
// Mono samples at `rate` Hz, within -1..1. The same recipe always gives the same samples (noise is seeded).
std::vector<float> SynthesizeSound(const SoundRecipe& recipe, int rate);
