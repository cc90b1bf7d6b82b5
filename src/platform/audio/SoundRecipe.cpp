/*
 * Turns a sound's JSON into checked layer data, and that data into mono samples. Parsing fills
 * each layer over its defaults and stops at the first fault, whose reason gains the layer's index
 * on the way out. Synthesis does not check the ranges again, so it relies on what parsing
 * enforces, such as sweep frequencies above 0. It sizes one buffer from the longest layer, adds
 * each sweep or note into it, and applies the overall volume and the clamp last. One noise state
 * runs through all layers in turn, so reordering noise layers changes the samples.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/math/Math.h"

namespace {
// The constant false lets a reader set the reason and leave in a single return statement.
bool Fail(std::string& error, const std::string& what) {
  error = what;
  return false;
}

// A missing key counts as success and leaves `out` at the layer's default. The negated `>=` also
// refuses NaN, which a plain `out < 0` would let through.
bool ReadSeconds(const Json& j, const char* key, float& out, std::string& error) {
  if (!j.contains(key)) return true;
  if (!ReadFloat(j[key], out) || !(out >= 0) || out > kMaxSoundSeconds)
    return Fail(error, std::string("\"") + key + "\" is not a time of 0 to 30 seconds");
  return true;
}

// On a fault the layer is left partly filled; ParseSoundRecipe then drops the whole recipe, so
// nothing half-read gets out.
bool ReadLayer(const Json& j, SoundLayer& l, std::string& error) {
  if (!j.is_object()) return Fail(error, "is not an object");
  static const char* kKnown[] = {"wave", "freq", "duration", "notes", "step", "length", "start", "attack", "decay",
                                 "release", "volume", "vibrato", "tremolo", "lowpass"};
  // Without this check a misspelled field would silently keep its default.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) == std::end(kKnown))
      return Fail(error, "unknown field \"" + it.key() + "\"");
  if (j.contains("wave")) {
    static const std::pair<const char*, SoundLayer::Wave> kWaves[] = {{"sine", SoundLayer::Wave::Sine},
                                                                      {"square", SoundLayer::Wave::Square},
                                                                      {"saw", SoundLayer::Wave::Saw},
                                                                      {"triangle", SoundLayer::Wave::Triangle},
                                                                      {"noise", SoundLayer::Wave::Noise}};
    const Json& w = j["wave"];
    // A value that is not a string matches no entry, so it ends in the same "unknown wave" error,
    // and dump() can print it whatever its type.
    auto found = std::find_if(std::begin(kWaves), std::end(kWaves), [&](auto& p) { return w.is_string() && w == p.first; });
    if (found == std::end(kWaves)) return Fail(error, "unknown wave " + w.dump());
    l.wave = found->second;
  }
  if (j.contains("freq")) {
    const Json& f = j["freq"];
    // Both ends must be strictly above 0 because Voice divides by `from` and raises the ratio to a
    // power.
    if (!f.is_array() || f.size() != 2 || !ReadFloat(f[0], l.freqFrom) || !ReadFloat(f[1], l.freqTo) || !(l.freqFrom > 0) ||
        !(l.freqTo > 0) || l.freqFrom > 20000 || l.freqTo > 20000)
      return Fail(error, "\"freq\" is not [from, to] in Hz (above 0, up to 20000)");
  }
  if (j.contains("notes")) {
    const Json& n = j["notes"];
    if (!n.is_array() || n.empty()) return Fail(error, "\"notes\" is not a list of MIDI numbers");
    for (const Json& v : n) {
      // A null skips the range test and keeps -1, the mark for a rest.
      int note = -1;
      if (!v.is_null() && (!ReadInt(v, note) || note < 0 || note > 127)) return Fail(error, "\"notes\" holds " + v.dump() + ", not a MIDI number or null");
      l.notes.push_back(note);
    }
  }
  if (!ReadSeconds(j, "duration", l.duration, error) || !ReadSeconds(j, "step", l.step, error) ||
      !ReadSeconds(j, "length", l.length, error) || !ReadSeconds(j, "start", l.start, error) ||
      !ReadSeconds(j, "attack", l.attack, error) || !ReadSeconds(j, "decay", l.decay, error) ||
      !ReadSeconds(j, "release", l.release, error))
    return false;
  if (j.contains("volume") && (!ReadFloat(j["volume"], l.volume) || l.volume < 0 || l.volume > 1))
    return Fail(error, "\"volume\" is not 0..1");
  // Follows ReadSeconds: a missing key is fine and keeps the zeros, and a depth of 0 switches the
  // effect off in Voice.
  auto pair = [&](const char* key, float& a, float& b) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !ReadFloat(v[0], a) || !ReadFloat(v[1], b) || a < 0 || b < 0)
      return Fail(error, std::string("\"") + key + "\" is not [rate, depth]");
    return true;
  };
  if (!pair("vibrato", l.vibratoRate, l.vibratoDepth) || !pair("tremolo", l.tremoloRate, l.tremoloDepth)) return false;
  // Capped instead of refused. At depth 1 the tremolo's gain swings between 0 and 1; at 2 it would
  // reach -1 and flip the wave.
  l.tremoloDepth = std::min(l.tremoloDepth, 1.0f);
  if (j.contains("lowpass") && (!ReadFloat(j["lowpass"], l.lowpass) || !(l.lowpass > 0)))
    return Fail(error, "\"lowpass\" is not a frequency in Hz");
  // Times that pass one by one can still add up to too much: a start of 20 and a duration of 15
  // end at 35 seconds.
  if (l.End() > kMaxSoundSeconds) return Fail(error, "lasts longer than 30 seconds");
  return true;
}

// Takes the phase in cycles, of which only the fraction matters. Noise ignores the phase and
// advances the caller's state by one step per sample.
float Oscillator(SoundLayer::Wave w, double phase, uint32_t& noise) {
  double p = phase - std::floor(phase);
  switch (w) {
    case SoundLayer::Wave::Sine: return static_cast<float>(std::sin(p * 2 * 3.14159265358979));
    case SoundLayer::Wave::Square: return p < 0.5 ? 0.7f : -0.7f;
    case SoundLayer::Wave::Saw: return static_cast<float>(p * 2 - 1) * 0.8f;
    // Rises from -1 at p = 0 to 1 at p = 0.5, then falls back: p = 0.75 gives 0.
    case SoundLayer::Wave::Triangle: return static_cast<float>(p < 0.5 ? p * 4 - 1 : 3 - p * 4);
    case SoundLayer::Wave::Noise:
      // These shifts map 0 to 0, so the state has to start non-zero. The low 16 bits are then
      // spread over -1..1.
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      return static_cast<float>(noise & 0xffff) / 32767.5f - 1;
  }
  return 0;
}

// One note (or sweep) of a layer added into `out` from sample `first`.
void Voice(const SoundLayer& l, float from, float to, float seconds, size_t first, int rate, uint32_t& noise,
           std::vector<float>& out) {
  size_t count = static_cast<size_t>(seconds * static_cast<float>(rate));
  double phase = 0;
  float filtered = 0;
  // Share of the gap to the new sample that the filter closes each step: 1000 Hz at a rate of
  // 44100 gives about 0.133. Without a lowpass it is 1, which passes samples unchanged.
  float alpha = l.lowpass > 0 ? 1 - std::exp(-2 * kPi * l.lowpass / static_cast<float>(rate)) : 1;
  // The second bound cuts a voice off at the end of the buffer, whatever the rounding of its start
  // and count.
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float k = seconds > 0 ? t / seconds : 0;
    // The sweep moves by equal ratios in equal times: 400 to 1600 Hz passes 800 Hz halfway. A note
    // passes the same value twice and stays level.
    float freq = from * std::pow(to / from, k);
    if (l.vibratoDepth > 0) freq *= std::pow(2.0f, l.vibratoDepth / 12 * std::sin(2 * kPi * l.vibratoRate * t));
    // Summing small steps keeps the wave continuous while the frequency changes; computing the
    // phase as frequency times time would make it jump.
    phase += freq / static_cast<float>(rate);
    float env = l.attack > 0 ? std::min(1.0f, t / l.attack) : 1;
    if (l.decay > 0) env *= std::exp(-t / l.decay);
    float left = seconds - t;
    // The fade lies inside the note's length, not after it: a 0.2 s note with a release of 0.05
    // starts fading at 0.15 and is at a fifth of its level at 0.19.
    if (l.release > 0 && left < l.release) env *= std::max(0.0f, left / l.release);
    if (l.tremoloDepth > 0) env *= 1 - l.tremoloDepth * (0.5f + 0.5f * std::sin(2 * kPi * l.tremoloRate * t));
    float s = Oscillator(l.wave, phase, noise);
    filtered += (s - filtered) * alpha;
    out[first + i] += filtered * env * l.volume;
  }
}
}  // namespace

float SoundLayer::End() const {
  if (notes.empty()) return start + duration;
  // The last note starts one step fewer than there are notes: two notes with step 0.07 and length
  // 0.09 end at 0.16. A rest at the end counts like a note.
  return start + step * static_cast<float>(notes.size() - 1) + (length > 0 ? length : step);
}

float SoundRecipe::Length() const {
  float end = 0;
  // Layers sound together, so the latest end counts, not the sum.
  for (const SoundLayer& l : layers) end = std::max(end, l.End());
  return end;
}

std::optional<SoundRecipe> ParseSoundRecipe(const Json& json, std::string& error) {
  SoundRecipe r;
  if (!json.is_object()) {
    error = "a sound is an object { \"layers\": [...] }";
    return std::nullopt;
  }
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "volume" && it.key() != "loop" && it.key() != "layers") {
      error = "unknown field \"" + it.key() + "\"";
      return std::nullopt;
    }
  if (json.contains("volume") && (!ReadFloat(json["volume"], r.volume) || r.volume < 0 || r.volume > 1)) {
    error = "\"volume\" is not 0..1";
    return std::nullopt;
  }
  if (json.contains("loop")) {
    if (!json["loop"].is_boolean()) {
      error = "\"loop\" is not true or false";
      return std::nullopt;
    }
    r.loop = json["loop"].get<bool>();
  }
  const Json* layers = json.contains("layers") ? &json["layers"] : nullptr;
  if (!layers || !layers->is_array() || layers->empty()) {
    error = "\"layers\" is missing or empty";
    return std::nullopt;
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    SoundLayer l;
    if (!ReadLayer((*layers)[i], l, error)) {
      // Gives the fault its place, as in: layers[1]: "volume" is not 0..1
      error = "layers[" + std::to_string(i) + "]: " + error;
      return std::nullopt;
    }
    r.layers.push_back(std::move(l));
  }
  // Tested on the whole recipe, so a layer of zero duration is accepted beside one that lasts.
  if (r.Length() <= 0) {
    error = "lasts no time";
    return std::nullopt;
  }
  return r;
}

std::vector<float> SynthesizeSound(const SoundRecipe& recipe, int rate) {
  // Rounded up, so a last fraction of a sample still has a place.
  std::vector<float> out(static_cast<size_t>(std::ceil(recipe.Length() * static_cast<float>(rate))), 0.0f);
  uint32_t noise = 0x9e3779b9u;
  for (const SoundLayer& l : recipe.layers) {
    size_t first = static_cast<size_t>(l.start * static_cast<float>(rate));
    // Once a layer has notes, its "freq" and "duration" play no part.
    if (l.notes.empty()) {
      Voice(l, l.freqFrom, l.freqTo, l.duration, first, rate, noise, out);
      continue;
    }
    // A length above the step makes neighbouring notes overlap, and Voice adds them together.
    float len = l.length > 0 ? l.length : l.step;
    for (size_t n = 0; n < l.notes.size(); ++n) {
      // Only the sound is skipped; `n` still advances, so later notes keep their time.
      if (l.notes[n] < 0) continue;
      // Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880 Hz.
      float f = 440.0f * std::pow(2.0f, (static_cast<float>(l.notes[n]) - 69) / 12);
      Voice(l, f, f, len, first + static_cast<size_t>(l.step * static_cast<float>(n) * static_cast<float>(rate)), rate, noise, out);
    }
  }
  // Clamping waits until all layers are summed and scaled: a sum of 1.4 at volume 0.5 becomes 0.7
  // and is not clipped.
  for (float& s : out) s = std::clamp(s * recipe.volume, -1.0f, 1.0f);
  return out;
}
