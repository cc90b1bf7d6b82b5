// Sound: recipes and their faults, the mixer's timing, loops and volumes, and a scripted minute of the real game
// listened to offline (no audio device): the collect, pay and pump sounds are in the rendered WAV at the frames
// their events happen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/GameAudio.h"
#include "app/GameSession.h"
#include "core/CurrentGame.h"
#include "economy/MoneyStackerGeneric.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/WavFile.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/store/KeyValueStore.h"
#include "station/CustomerCar.h"
#include "station/Pump.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {
constexpr int kRate = AudioMixer::kRate;

std::optional<SoundRecipe> Parse(const std::string& text, std::string& error) {
  std::optional<Json> json = ParseJson(text, &error);
  if (!json) return std::nullopt;
  return ParseSoundRecipe(*json, error);
}

// A folder of recipes of the test's own, as content/sounds would hold them.
struct SoundFolder {
  fs::path root = fs::temp_directory_path() / ("crudeworks-sounds-" + std::to_string(::getpid()));
  SoundFolder() { fs::create_directories(root / "sounds"); }
  ~SoundFolder() { fs::remove_all(root); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(root / "sounds" / (name + ".json")) << text; }
};

float Rms(const std::vector<float>& s, size_t from, size_t count) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < from + count && i < s.size(); ++i, ++n) sum += static_cast<double>(s[i]) * s[i];
  return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

// How much of `sound` there is in `mix` from sample `at`: the normalised correlation over the sound's first
// `length` samples (1: the mix holds just that sound there, 0: nothing like it).
float Likeness(const std::vector<float>& mix, size_t at, const std::vector<float>& sound, size_t length) {
  double dot = 0, a2 = 0, b2 = 0;
  for (size_t i = 0; i < length && i < sound.size() && at + i < mix.size(); ++i) {
    dot += static_cast<double>(mix[at + i]) * sound[i];
    a2 += static_cast<double>(mix[at + i]) * mix[at + i];
    b2 += static_cast<double>(sound[i]) * sound[i];
  }
  return a2 > 0 && b2 > 0 ? static_cast<float>(dot / std::sqrt(a2 * b2)) : 0.0f;
}

// The level of one frequency in `count` samples from `from` (Goertzel).
float Tone(const std::vector<float>& s, size_t from, size_t count, float hz) {
  double w = 2 * 3.14159265358979 * hz / kRate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
  for (size_t i = from; i < from + count && i < s.size(); ++i) {
    double s0 = s[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return static_cast<float>(std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / static_cast<double>(count));
}
}  // namespace

TEST(Sound, BrokenRecipesAreRefusedWithTheirFault) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {R"("beep")", "a sound is an object"},
      {R"({ "layers": [] })", "\"layers\" is missing or empty"},
      {R"({ "layers": [ { "wave": "pulse" } ] })", "layers[0]: unknown wave \"pulse\""},
      {R"({ "layers": [ { "freq": [440] } ] })", "layers[0]: \"freq\" is not [from, to]"},
      {R"({ "layers": [ { "freq": [0, 440] } ] })", "\"freq\" is not [from, to]"},
      {R"({ "layers": [ { "notes": [60, "C4"] } ] })", "\"notes\" holds \"C4\""},
      {R"({ "layers": [ { "notes": [128] } ] })", "\"notes\" holds 128"},
      {R"({ "layers": [ { "duration": -1 } ] })", "\"duration\" is not a time"},
      {R"({ "layers": [ { "duration": 45 } ] })", "\"duration\" is not a time"},
      {R"({ "layers": [ { "notes": [60, 62, 64], "step": 12 } ] })", "lasts longer than 30 seconds"},
      {R"({ "layers": [ { "volume": 2 } ] })", "\"volume\" is not 0..1"},
      {R"({ "layers": [ { "vibrato": 5 } ] })", "\"vibrato\" is not [rate, depth]"},
      {R"({ "layers": [ { "lowpass": 0 } ] })", "\"lowpass\" is not a frequency"},
      {R"({ "layers": [ { "pitch": 3 } ] })", "layers[0]: unknown field \"pitch\""},
      {R"({ "layers": [ { } ], "loop": "yes" })", "\"loop\" is not true or false"},
      {R"({ "layers": [ { } ], "gain": 1 })", "unknown field \"gain\""},
      {R"({ "layers": [ { "duration": 0 } ] })", "lasts no time"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " said: " << error;
  }
}

TEST(Sound, RecipesMakeTheSameSamplesOfTheirLengthAndPitch) {
  std::string error;
  auto tone = Parse(R"({ "volume": 0.5, "layers": [ { "freq": [1000, 1000], "duration": 0.5, "volume": 1 } ] })", error);
  ASSERT_TRUE(tone) << error;
  std::vector<float> a = SynthesizeSound(*tone, kRate), b = SynthesizeSound(*tone, kRate);
  EXPECT_EQ(a.size(), static_cast<size_t>(kRate / 2));
  EXPECT_EQ(a, b);
  EXPECT_GT(Tone(a, 0, a.size(), 1000), 10 * Tone(a, 0, a.size(), 1500));
  float peak = 0;
  for (float s : a) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.5f, 0.01f);
  // Notes: one each step, a rest keeps its place, the sound ends with the last note's length.
  auto notes = Parse(R"({ "layers": [ { "notes": [69, null, 81], "step": 0.2, "length": 0.1 } ] })", error);
  ASSERT_TRUE(notes) << error;
  std::vector<float> n = SynthesizeSound(*notes, kRate);
  EXPECT_NEAR(static_cast<float>(n.size()) / kRate, 0.5f, 0.001f);
  EXPECT_GT(Tone(n, 0, kRate / 10, 440), 0.05f);
  EXPECT_LT(Rms(n, kRate / 5 + 100, kRate / 10 - 200), 1e-6f);  // the rest
  EXPECT_GT(Tone(n, kRate * 2 / 5, kRate / 10, 880), 0.05f);
}

TEST(Sound, EveryRecipeTheGameNamesReads) {
  std::string root = Resources::ContentRoot();
  LogCapture log;
  AudioMixer mixer(root);
  int count = 0;
  for (const auto& e : fs::directory_iterator(fs::path(root) / "sounds")) {
    EXPECT_TRUE(mixer.Samples(e.path().stem().string())) << e.path();
    ++count;
  }
  EXPECT_GE(count, 14);
  for (const char* n : {"coin", "pay", "failure", "pump_hum", "thud", "engine_driller", "engine_forklift", "whoosh",
                        "fanfare", "upgrade", "click", "car_pays", "tap", "thump", "success", "music", "take_off",
                        "crane_whirr"})
    EXPECT_TRUE(mixer.Samples(n)) << n;
  EXPECT_EQ(log.Count("Sound"), 0);
}

TEST(Sound, TheMixerStartsSoundsAtTheNextSampleAndHoldsLoopsWhileAsked) {
  SoundFolder folder;
  folder.Write("beep", R"({ "layers": [ { "freq": [1000, 1000], "duration": 0.1, "attack": 0, "volume": 0.2 } ] })");
  folder.Write("hum", R"({ "loop": true, "layers": [ { "freq": [100, 100], "duration": 1, "attack": 0, "release": 0, "volume": 1 } ] })");
  folder.Write("broken", R"({ "layers": [ { "wave": "pulse" } ] })");
  AudioMixer mixer(folder.root.string());
  const int frame = kRate / 60;
  std::vector<float> out;
  auto mixFrames = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      std::vector<float> buf(frame, 1.0f);  // Mix replaces what is there
      mixer.Mix(buf.data(), frame);
      out.insert(out.end(), buf.begin(), buf.end());
    }
  };
  mixFrames(3);
  EXPECT_LT(Rms(out, 0, out.size()), 1e-7f);  // silence before anything plays
  mixer.Play("beep");
  size_t start = out.size();
  mixFrames(10);
  ASSERT_EQ(mixer.cues().size(), 1u);
  EXPECT_EQ(mixer.cues()[0].sample, static_cast<int64_t>(start));
  EXPECT_GT(Rms(out, start, 200), 0.1f);
  EXPECT_LT(Rms(out, start + kRate / 10 + 10, frame), 1e-7f);  // over after its 0.1 s

  // Half the effects volume: half the level.
  mixer.SetEffectsVolume(0.5f);
  mixer.Play("beep");
  size_t half = out.size();
  mixFrames(2);
  EXPECT_NEAR(Rms(out, half, 1000) / Rms(out, start, 1000), 0.5f, 0.06f);
  mixer.SetEffectsVolume(1);

  // A loop plays while held, and fades out when no longer asked for, or at once when let go.
  size_t held = out.size();
  for (int f = 0; f < 60; ++f) {
    mixer.Hold(1, "hum");
    mixFrames(1);
  }
  EXPECT_GT(Tone(out, held + kRate / 2, kRate / 2, 100), 0.2f);
  mixFrames(30);  // half a second unasked: gone
  EXPECT_LT(Rms(out, out.size() - frame * 5, frame * 5), 1e-6f);
  EXPECT_EQ(mixer.cues().size(), 3u);  // the hum started once
  mixer.Hold(2, "hum");
  mixFrames(5);
  mixer.Hold(2, "hum", false);
  mixFrames(5);
  EXPECT_LT(Rms(out, out.size() - frame * 2, frame * 2), 1e-6f);

  // A broken recipe says so once and plays nothing.
  LogCapture log;
  mixer.Play("broken");
  mixer.Play("broken");
  mixer.Play("missing");
  EXPECT_EQ(log.Count("Sound .*broken.json: layers\\[0\\]: unknown wave \"pulse\"; nothing plays"), 1);
  EXPECT_EQ(log.Count("Sound .*missing.json: cannot read"), 1);
  EXPECT_EQ(mixer.cues().size(), 4u);
}

TEST(Sound, TheMusicIsMadeOffTheGamesThreadAndFollowsItsVolume) {
  SoundFolder folder;
  folder.Write("tune", R"({ "loop": true, "layers": [ { "notes": [57, 60, 64, 67], "step": 0.25, "volume": 1 } ] })");
  AudioMixer mixer(folder.root.string());
  mixer.SetMusicVolume(0.8f);
  mixer.PlayMusic("tune");
  for (int i = 0; i < 500 && !mixer.musicReady(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(mixer.musicReady());
  std::vector<float> loud(kRate / 2), quiet(kRate / 2);
  mixer.Mix(loud.data(), kRate / 2);
  mixer.SetMusicVolume(0.2f);
  mixer.Mix(quiet.data(), kRate / 2);
  EXPECT_GT(Rms(loud, 0, loud.size()), 0.1f);
  EXPECT_NEAR(Rms(quiet, 0, quiet.size()) / Rms(loud, 0, loud.size()), 0.25f, 0.08f);
  mixer.StopMusic();
  std::vector<float> off(1000);
  mixer.Mix(off.data(), 1000);
  EXPECT_LT(Rms(off, 0, off.size()), 1e-7f);
  EXPECT_TRUE(mixer.cues().empty());  // music is not an effect
}

// The real level for a minute, its sounds mixed offline frame by frame into a WAV: the player pays for the first
// construction, collects the kiosk's pile and fills the first car at pump 1. The frames where the money goes
// down and up and where the pump fills are found from the game's state, not from the sounds, and the WAV read
// back from disk holds the pay, coin and hum sounds at exactly those frames.
TEST(Sound, AScriptedMinuteSoundsAtTheFramesOfItsEvents) {
  char tmpl[] = "/tmp/crudeworks-sound-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  Options options;
  options.dataDir = tmpl;
  options.headless = true;
  GameAudio audio(Resources::ContentRoot());
  AudioMixer& mixer = audio.mixer();
  GameSession session(options);
  ASSERT_TRUE(session.Start());
  Scene& scene = *session.scene();

  const int frame = kRate / 60;
  std::vector<float> mix;
  std::vector<int> payFrames, collectFrames, pumpFrames;
  int frames = 0;
  int money = CurrentGame::money();
  auto place = [&](const std::string& path) {
    GameObject* target = scene.Find(path);
    GameObject* player = scene.Find("Player");
    ASSERT_TRUE(target && player) << path;
    Vec3 p = target->transform()->position();
    p.y = 0;
    player->transform()->setPosition(p);
    if (auto* body = player->GetComponent<Rigidbody>()) body->setPosition(p);
  };
  Pump* pump = nullptr;  // the station is built by the level's first frame
  auto step = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
      float fuel = pump && pump->waitingCar ? pump->waitingCar->fuelRatio : -1;
      session.Frame(1.0f / 60);
      // The events of this frame, from the game's state.
      int now = CurrentGame::money();
      if (now < money) payFrames.push_back(frames);
      if (now > money) collectFrames.push_back(frames);
      money = now;
      if (pump && pump->waitingCar && fuel >= 0 && pump->waitingCar->fuelRatio > fuel) pumpFrames.push_back(frames);
      std::vector<float> buf(frame);
      mixer.Mix(buf.data(), frame);
      mix.insert(mix.end(), buf.begin(), buf.end());
      ++frames;
    }
  };

  step(0.5f);
  GameObject* pumpObject = scene.Find("OilShop/GasStation/Pump_1");
  ASSERT_TRUE(pumpObject);
  pump = pumpObject->GetComponent<Pump>();
  ASSERT_TRUE(pump);
  place("OilShop/BarrelStorage/BarrelStorage_interactor");  // 1. pay the first construction (50)
  step(4);
  GameObject* kioskObject = scene.Find("World/PlazaKiosk/KioskMoneyPile");
  ASSERT_TRUE(kioskObject);
  MoneyStackerGeneric* kiosk = kioskObject->GetComponent<MoneyStackerGeneric>();
  ASSERT_TRUE(kiosk);
  kiosk->AddMoney(90);
  place("World/PlazaKiosk/KioskMoneyPile");  // 2. collect the kiosk's pile
  step(4);
  for (int i = 0; i < 40 * 60 && !pump->waitingCar; ++i) step(1.0f / 60);  // 3. the first car waits at pump 1
  ASSERT_TRUE(pump->waitingCar) << "no car came to pump 1";
  place("OilShop/GasStation/Pump_1/PickPoint");
  step(0.6f);
  place("OilShop/GasStation/Pump_1/PlugPoint");
  step(std::max(1.0f, 60.0f - static_cast<float>(frames) / 60));
  session.Quit();
  Store::Set(nullptr);
  std::error_code ec;
  fs::remove_all(tmpl, ec);

  // The minute as a file in the test's folder, read back: what is checked is what a listener would hear.
  fs::create_directories("sound-test");
  std::string path = "sound-test/scripted-minute.wav", error;
  ASSERT_TRUE(WriteWav(path, mix, kRate, error)) << error;
  std::vector<float> heard;
  int rate = 0;
  ASSERT_TRUE(ReadWav(path, heard, rate, error)) << error;
  ASSERT_EQ(rate, kRate);
  ASSERT_EQ(heard.size(), mix.size());
  EXPECT_GE(frames, 60 * 60);

  ASSERT_GE(payFrames.size(), 5u) << "the construction was not paid";
  ASSERT_FALSE(collectFrames.empty()) << "the pile was not collected";
  ASSERT_GE(pumpFrames.size(), 5u * 60) << "the pump did not fill the car";

  // A sound at frame f starts at its first sample: silence just before the first of each kind, the sound's own
  // shape from there.
  auto soundAt = [&](const char* name, int f, float likeness) {
    auto samples = mixer.Samples(name);
    ASSERT_TRUE(samples);
    size_t at = static_cast<size_t>(f) * frame;
    EXPECT_GT(Likeness(heard, at, *samples, std::min<size_t>(samples->size(), frame)), likeness) << name << " at frame " << f;
  };
  EXPECT_LT(Rms(heard, static_cast<size_t>(payFrames[0] - 1) * frame, frame), 1e-4f) << "a sound before the first payment";
  for (int f : {payFrames[0], payFrames[1], payFrames[2]}) soundAt("pay", f, 0.8f);
  EXPECT_LT(Rms(heard, static_cast<size_t>(collectFrames[0] - 1) * frame, frame), 1e-4f) << "a sound before the collection";
  soundAt("coin", collectFrames[0], 0.8f);
  // The hum from the first filling frame on, at 100 Hz, and not in the second before it.
  size_t pumpStart = static_cast<size_t>(pumpFrames.front()) * frame;
  EXPECT_LT(Tone(heard, pumpStart - kRate, kRate, 100), 0.002f);
  EXPECT_GT(Tone(heard, pumpStart, kRate, 100), 0.02f);
  size_t pumpEnd = static_cast<size_t>(pumpFrames.back() + 1) * frame;
  EXPECT_GT(Tone(heard, pumpEnd - kRate, kRate, 100), 0.02f);
  EXPECT_LT(Tone(heard, pumpEnd + kRate / 2, kRate / 2, 100), 0.002f) << "the hum outlasts the filling";

  // The mixer's own record agrees: every sound it started, at the sample of its event's frame.
  auto startedAt = [&](const char* name, int f) {
    for (const auto& c : mixer.cues())
      if (c.name == name && c.sample == static_cast<int64_t>(f) * frame) return true;
    return false;
  };
  for (int f : payFrames) EXPECT_TRUE(startedAt("pay", f)) << "frame " << f;
  EXPECT_TRUE(startedAt("coin", collectFrames[0]));
  EXPECT_TRUE(startedAt("pump_hum", pumpFrames.front()));
}
