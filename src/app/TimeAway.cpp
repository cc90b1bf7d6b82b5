#include "app/TimeAway.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "core/CatchUp.h"
#include "core/Lazy.h"
#include "core/StoredValue.h"
#include "economy/MoneyStackerGeneric.h"
#include "factories/OutputMachine.h"
#include "framework/base/actors/Player.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TrackedComponents.h"
#include "platform/store/KeyValueStore.h"

namespace {
// The headless runner's frame: a catch-up of S seconds is exactly the frames of `--headless --seconds S`.
constexpr float kFrame = 1.0f / 60.0f;

// Seconds since the epoch, as text: a 32-bit int ends in 2038 and a float is two minutes coarse.
const StoredKey kWorldTimeForm{"TimeAway", "", TimeAway::kWorldTimeKey, ""};
StoredText& WorldTimeValue() {
  static StoredText value{kWorldTimeForm, Stored::Global(), ""};
  return value;
}

}  // namespace

std::string TimeAwaySummary::Text() const {
  int minutes = static_cast<int>(std::lround(seconds / 60));
  return fmt::format("While you were away ({0} min): {1} money into the piles, {2} car{3} served, {4} barrel{5} "
                     "filled",
                     minutes, moneyIntoPiles, carsServed, carsServed == 1 ? "" : "s", barrelsFilled,
                     barrelsFilled == 1 ? "" : "s");
}

TimeAway::Gap TimeAway::Measure(std::optional<double> worldTime, double now, double cap) {
  Gap g;
  if (!worldTime || !std::isfinite(*worldTime) || !std::isfinite(now)) return g;
  cap = std::isfinite(cap) ? std::max(0.0, cap) : 0.0;
  double away = now - *worldTime;
  if (away < 0) {
    g.kind = Gap::Kind::Backwards;
    return g;
  }
  if (away <= kMinimumSeconds || cap <= 0) {
    g.kind = Gap::Kind::Short;
    return g;
  }
  g.kind = away > cap ? Gap::Kind::Capped : Gap::Kind::Away;
  g.seconds = std::min(away, cap);
  g.worldFrom = now - g.seconds;
  return g;
}

double TimeAway::WallNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::optional<double> TimeAway::ReadWorldTime() {
  StoredText& v = WorldTimeValue();
  if (!v.exists()) return std::nullopt;
  std::string text = v.get();
  char* end = nullptr;
  double t = std::strtod(text.c_str(), &end);
  if (text.empty() || !end || *end != '\0' || !std::isfinite(t) || t <= 0) {
    Log::Warning("[STORE] \"{0}\" holds \"{1}\", not a time; nothing is caught up", TimeAway::kWorldTimeKey, text);
    return std::nullopt;
  }
  return t;
}

void TimeAway::WriteWorldTime(double wallSeconds) { WorldTimeValue().set(fmt::format("{0:.3f}", wallSeconds)); }

void TimeAway::Plan(const Options& options) {
  frames_ = done_ = 0;
  seconds_ = 0;
  running_ = begun_ = doubled_ = false;
  summary_.reset();
  bool asked = options.timeAway.has_value();
  // Tools that look at a save (dumps, screenshots, the renderer's bench) see it as it is.
  bool tool = !options.scenario.empty() || options.autoplay || !options.screenshot.empty() || options.dumpStore ||
              options.dumpScene || options.benchRender;
  bool wanted = asked || (!options.noTimeAway && !tool && Settings::Get(kEnabledSetting));
  if (!wanted) return;
  double now = WallNow();
  std::optional<double> world = asked ? std::optional<double>(now - *options.timeAway) : ReadWorldTime();
  Gap gap = Measure(world, now, Settings::Get(kMaxMinutesSetting) * 60.0);
  switch (gap.kind) {
    case Gap::Kind::None: return;
    case Gap::Kind::Short: return;
    case Gap::Kind::Backwards:
      // The clock was set back: the world's time starts again from it at the next commit.
      Log::Info("[TIME AWAY] The clock reads {0:.0f} s before the save's time; nothing to catch up", *world - now);
      return;
    case Gap::Kind::Capped:
      Log::Info("[TIME AWAY] Away {0:.0f} s; {1:.0f} s are caught up", now - *world, gap.seconds);
      break;
    case Gap::Kind::Away: Log::Info("[TIME AWAY] Away {0:.0f} s; caught up before the first frame", gap.seconds); break;
  }
  frames_ = std::lround(gap.seconds / kFrame);
  seconds_ = frames_ * static_cast<double>(kFrame);
  worldFrom_ = gap.worldFrom;
  running_ = frames_ > 0;
  if (running_) {
    // The time beyond the cap is dropped for good: the world starts from here, even should this run be killed.
    StoreBatch batch;
    WriteWorldTime(worldFrom_);
  }
}

double TimeAway::worldTime() const {
  return running_ ? worldFrom_ + done_ * static_cast<double>(kFrame) : WallNow();
}

void TimeAway::Begin() {
  begun_ = true;
  Scene* scene = Scene::current();
  if (!scene) return;
  // The player is not there: its colliders are off, so no zone sees it and nothing bumps it.
  if (auto* player = Lazy::player.get())
    for (Collider* c : player->GetComponentsInChildren<Collider>(true))
      if (c->enabled()) {
        playerColliders_.push_back(c);
        c->setEnabled(false);
      }
  piles_.clear();
  machines_.clear();
  earned_.clear();
  Watch();
  stats_ = RunStats();
  stats_.Frame(0);
}

void TimeAway::Watch() {
  Scene* scene = Scene::current();
  if (!scene) return;
  for (MoneyStackerGeneric* pile : scene->system<TrackedComponents<MoneyStackerGeneric>>().items())
    if (auto& seen = piles_[pile]; seen.first.get() != pile) seen = {pile, pile->totalMoney()};
  for (OutputMachine* m : scene->system<TrackedComponents<OutputMachine>>().items())
    if (auto& seen = machines_[m]; seen.first.get() != m) seen = {m, m->_barrelCount()};
}

void TimeAway::End() {
  running_ = false;
  CatchUp::SetRunning(false);
  TimeAwaySummary s;
  s.seconds = done_ * static_cast<double>(kFrame);
  s.carsServed = stats_.carsServed();
  for (auto& [key, entry] : piles_) {
    MoneyStackerGeneric* pile = entry.first.get();
    if (!pile) continue;
    int gain = pile->totalMoney() - entry.second;
    if (gain > 0) earned_[key] = gain, s.moneyIntoPiles += gain;
  }
  // Only the forklift, which needs the player, takes full barrels off the pallets.
  for (auto& [key, entry] : machines_)
    if (OutputMachine* m = entry.first.get()) s.barrelsFilled += std::max(0, m->_barrelCount() - entry.second);
  for (Ref<Collider>& c : playerColliders_)
    if (c) c->setEnabled(true);
  playerColliders_.clear();
  // Caught up: from here on the world is the clock's, as in any play (the catch-up's own few seconds are not
  // caught up).
  WriteWorldTime(WallNow());
  Log::Info("[TIME AWAY] {0}", s.Text());
  summary_ = s;
}

bool TimeAway::Step(GameSession& session, double wallBudget) {
  if (!running_) return true;
  if (!begun_) Begin();
  auto start = std::chrono::steady_clock::now();
  auto until = start + std::chrono::duration<double>(wallBudget);
  CatchUp::SetRunning(true);
  while (done_ < frames_ && session.running()) {
    session.Frame(kFrame);
    ++done_;
    CatchUp::Advance(kFrame);
    stats_.Frame(done_ * static_cast<double>(kFrame));
    Watch();
    // The clock is read every 64 frames: about a millisecond of game.
    if ((done_ & 63) == 0 && std::chrono::steady_clock::now() >= until) break;
  }
  CatchUp::SetRunning(false);
  if (done_ < frames_ && session.running()) return false;
  End();
  return true;
}

void TimeAway::RunOnConsole(GameSession& session) {
  if (!running_) return;
  std::printf("While you were away: catching up %.0f s of the world...\n", seconds_);
  std::fflush(stdout);
  auto start = std::chrono::steady_clock::now();
  while (!Step(session, 5.0)) {
    std::printf("While you were away: %3.0f%%\n", progress() * 100);
    std::fflush(stdout);
  }
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (summary_) std::printf("%s (%.2f s to catch up)\n", summary_->Text().c_str(), took);
  std::fflush(stdout);
}

bool TimeAway::offerDouble() const {
  return summary_ && !doubled_ && summary_->moneyIntoPiles > 0 && Settings::Get(kDoubleOfferSetting);
}

void TimeAway::Double() {
  if (!summary_ || doubled_) return;
  doubled_ = true;
  StoreBatch batch;
  for (auto& [pile, gain] : earned_)
    if (Ref<MoneyStackerGeneric>& ref = piles_[pile].first; ref) ref->AddMoney(gain);
  summary_->moneyIntoPiles *= 2;
  Log::Info("[TIME AWAY] Doubled for a rewarded video: {0} money into the piles", summary_->moneyIntoPiles);
}
