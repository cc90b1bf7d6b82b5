/*
 * Turns a running game into totals, CSV rows and a plot. RunStats::Frame looks at the current
 * scene after a frame, compares it with what it remembered from the frame before and adds the
 * differences to its totals, so it has to see the frames in order. ProgressReport::Frame takes the
 * constructions that call returned and decides whether the moment deserves a row. At the end
 * Finish writes a last row, closes the CSV and lets Plot write a gnuplot script beside it and run
 * it. Without a CSV the rows and the plot are skipped, while RunStats keeps counting.
 */
#include "app/ProgressReport.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>

#include "core/CurrentGame.h"
#include "economy/MoneyStackerGeneric.h"
#include "factories/InholeProductContainer.h"
#include "factories/OutputMachine.h"
#include "factories/RoboticArm.h"
#include "factories/RoboticArmPlastic.h"
#include "factories/TireFactory.h"
#include "logistics/CraneArea.h"
#include "framework/main/buildings/Constructor.h"
#include "oil/OilTank.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TrackedComponents.h"
#include "station/CustomerCar.h"
#include "station/GasStation.h"
#include "station/Pump.h"

// POSIX leaves this declaration to the program; gnuplot is started with the same environment as
// the game.
extern char** environ;

using Velmor::Engines::Dravik::Base::ConstructorBase;
using Velmor::Engines::Dravik::Main::UpgradeConstructor;

namespace {
// The last construction: building it ends the game with the plane's take-off.
constexpr const char* kHangarPath = "OilShop/Hangar";
// Stands in the list of constructions like a building's name, so it also reaches the CSV's "built"
// column and the labels of the plot.
constexpr const char* kTakeOff = "take-off";
}  // namespace

// --- what the run achieved ------------------------------------------------------------------------------

std::vector<RunStats::Built> RunStats::Frame(double t) {
  std::vector<Built> now;
  Scene* scene = Scene::current();
  int money = CurrentGame::money();
  // Spending lowers the balance but not the total: 100, 40, 70 earns 30. The first call just takes
  // the balance as a base, so the money of a loaded save is not earned.
  if (started_ && money > balance_) earned_ += money - balance_;
  balance_ = money;
  started_ = true;
  if (!scene) return now;
  // A load after the hangar was built is the take-off's new game: its constructions are counted afresh.
  int loads = SceneManager::loadCount();
  // loads_ is -1 until the first call has passed, so the load that started the run resets nothing.
  if (loads_ >= 0 && loads != loads_) {
    bool tookOff = false;
    for (const std::string& path : seenBuilt_) tookOff |= path == kHangarPath;
    if (tookOff) {
      takeOffs_.push_back(t);
      built_.push_back({kTakeOff, t});
      now.push_back({kTakeOff, t});
      Log::Info("[REPORT] The plane took off; a new game starts at {0} s", t);
    }
    // The new level's constructions must be able to be seen for the first time again, those of a
    // loaded save included. The run's totals and built_ stay, since they span the loads.
    seenBuilt_.clear();
    seenBuiltBy_.clear();
    constructions_ = 0;
    waiting_.clear();
  }
  loads_ = loads;
  // Constructions of the progression (upgrade pads are not): the first time each is seen built.
  for (ConstructorBase* c : scene->system<TrackedComponents<ConstructorBase>>().items()) {
    // The address alone is not enough: a new constructor may lie where a freed one was, and then
    // the stored Ref no longer gives this pointer.
    if (auto known = seenBuiltBy_.find(c); known != seenBuiltBy_.end() && known->second.get() == c) continue;
    if (!c->isBuilt()) continue;
    // Remembered before the upgrade test, so an upgrade pad goes through the cast once and is
    // skipped from then on.
    seenBuiltBy_[c] = c;
    if (dynamic_cast<UpgradeConstructor*>(c)) continue;
    if (!seenBuilt_.insert(c->gameObject()->path()).second) continue;
    Built b{c->gameObject()->name, t};
    built_.push_back(b);
    ++constructions_;
    now.push_back(b);
  }
  for (Pump* p : scene->system<TrackedComponents<Pump>>().items()) {
    Ref<CustomerCar>& last = waiting_[p];
    // Counted on the frame in which the pump goes from a car to none. The car is asked for its
    // fuel through the Ref kept from the last frame, as the pump no longer knows it.
    if (last && !p->waitingCar && last->fuelRatio >= 1) ++carsServed_;
    last = p->waitingCar;
  }
  // Adds what a factory's own counter gained: 3, then 5 adds 2. A lower reading adds nothing and
  // becomes the new base. A factory seen for the first time starts from 0, so whatever its counter
  // shows then is added whole.
  auto tallyIn = [](auto& seenBy, Behaviour* factory, int madeNow, auto& total) {
    auto& [seen, count] = seenBy[factory];
    if (seen.get() != factory) seen = factory, count = 0;  // a factory new at this address
    if (madeNow > count) total += madeNow - count;
    count = madeNow;
  };
  auto tally = [&](Behaviour* factory, int madeNow, int& total) { tallyIn(made_, factory, madeNow, total); };
  for (RoboticArmPlastic* a : scene->system<TrackedComponents<RoboticArmPlastic>>().items()) tally(a, a->rollsMade, rollsMade_);
  for (TireFactory* f : scene->system<TrackedComponents<TireFactory>>().items()) tally(f, f->tiresMade, tiresMade_);
  for (CraneArea* c : scene->system<TrackedComponents<CraneArea>>().items()) {
    tally(c, c->shipsSentAway(), shipsSent_);
    // The crane is the key of both tallies, so its money needs a map of its own; in made_ it would
    // overwrite the count of ships.
    tallyIn(paid_, c, c->moneyPaid(), harbourMoney_);
  }
  for (MoneyStackerGeneric* m : scene->system<TrackedComponents<MoneyStackerGeneric>>().items()) {
    int money = m->totalMoney();
    PileSeen& seen = piles_[m];
    if (seen.pile.get() != m) {
      // A pile new at this address: what it holds already was paid before the report watched it.
      seen = PileSeen{m, money, SourceOf(m->gameObject()->path())};
      continue;
    }
    if (money > seen.money && seen.source) income_[static_cast<int>(*seen.source)] += money - seen.money;
    // Taken after a fall too, so a pile that refills after being collected counts again: 50, 0, 20
    // adds 20.
    seen.money = money;
  }
  return now;
}

std::optional<RunStats::Source> RunStats::SourceOf(const std::string& pilePath) {
  // "OilShop/<construction>/...": the construction under the root building.
  const std::string root = "OilShop/";
  if (pilePath.rfind(root, 0) != 0) return Source::Other;
  // "OilShop/CarWash/x" gives "CarWash". Without a second slash find() returns npos, and the
  // length is still larger than the rest of the path, so substr takes all that is left.
  std::string construction = pilePath.substr(root.size(), pilePath.find('/', root.size()) - root.size());
  if (construction.rfind("Pump", 0) == 0 || construction == "GasStation") return Source::Station;
  if (construction == "CarWash") return Source::CarWash;
  if (construction == "TruckArea") return Source::Truck;
  if (construction == "CoffeeShop") return Source::CoffeeShop;
  if (construction == "Harbour") return std::nullopt;
  return Source::Other;
}

// No scene or no tank reads as 0, so a row can be written at any time, during a load as well.
float RunStats::tankOil() const {
  Scene* scene = Scene::current();
  OilTank* tank = scene ? scene->FindObjectOfType<OilTank>() : nullptr;
  return tank ? static_cast<float>(tank->_currentVolume()) : 0;
}

float RunStats::stationOil() const {
  Scene* scene = Scene::current();
  GasStation* station = scene ? scene->FindObjectOfType<GasStation>() : nullptr;
  return station ? station->oilAmount() : 0;
}

int RunStats::palletBarrels() const {
  Scene* scene = Scene::current();
  int n = 0;
  if (scene)
    for (OutputMachine* m : scene->system<TrackedComponents<OutputMachine>>().items())
      if (m->gameObject()->activeInHierarchy()) n += m->_barrelCount();
  return n;
}

int RunStats::armBarrels() const {
  Scene* scene = Scene::current();
  int n = 0;
  if (scene)
    for (RoboticArm* a : scene->system<TrackedComponents<RoboticArm>>().items())
      if (a->gameObject()->activeInHierarchy() && a->inholeProductContainer) n += a->inholeProductContainer->productCount();
  return n;
}

// --- the CSV and the plot -------------------------------------------------------------------------------

namespace {
// A string for a gnuplot script in single quotes, where a quote is doubled.
std::string GnuplotQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // "a'b" becomes 'a''b'. Line breaks are dropped, because the string has to stay on one line of
    // the script.
    if (c == '\'') out += '\'';
    if (c == '\n' || c == '\r') continue;
    out += c;
  }
  return out + "'";
}
}  // namespace

// `every` must be above 0: Frame steps next_ forward by it until it has passed the current time.
ProgressReport::ProgressReport(std::string dir, double every) : dir_(std::move(dir)), every_(every) {
  std::error_code ec;
  // Its error is not looked at here: a directory that could not be made shows as the failing fopen
  // below, which logs the reason.
  std::filesystem::create_directories(dir_, ec);
  std::string path = dir_ + "/progression.csv";
  csv_ = std::fopen(path.c_str(), "w");
  if (!csv_) {
    Log::Error("[REPORT] cannot write {0}: {1}; no report is made", path, std::strerror(errno));
    return;
  }
  // The order must match the values in Row, and Plot reads columns 1 to 4 by number. A new column
  // therefore goes behind them, in both places.
  std::fprintf(csv_, "time_s,balance,earned_total,constructions,built,tank_oil,station_oil,cars_served,pallet_barrels,"
                     "arm_barrels,rolls_made,tires_made,ships_sent,harbour_money");
  for (const char* column : RunStats::kSourceColumns) std::fprintf(csv_, ",%s", column);
  std::fprintf(csv_, "\n");
  std::fflush(csv_);
}

ProgressReport::~ProgressReport() {
  if (csv_) std::fclose(csv_);
}

void ProgressReport::Row(double t, const RunStats& stats, const std::string& built) {
  if (!csv_) return;
  std::fprintf(csv_, "%.2f,%d,%ld,%d,%s,%.0f,%.0f,%d,%d,%d,%d,%d,%d,%ld", t, stats.balance(), stats.earned(),
               stats.constructions(), built.c_str(), stats.tankOil(), stats.stationOil(), stats.carsServed(),
               stats.palletBarrels(), stats.armBarrels(), stats.rollsMade(), stats.tiresMade(), stats.shipsSent(),
               stats.harbourMoney());
  // Follows the enum's order, as kSourceColumns does for the header; a new source needs its name
  // at the same place there.
  for (int s = 0; s < static_cast<int>(RunStats::Source::Count); ++s)
    std::fprintf(csv_, ",%ld", stats.income(static_cast<RunStats::Source>(s)));
  std::fprintf(csv_, "\n");
  // A run killed at any moment leaves every row so far.
  std::fflush(csv_);
  lastRow_ = t;
}

// A frame gets at most one row: for its constructions if there are any, otherwise when a row is
// due or the cars served changed. next_ moves on in each case: with rows every 10 s and next_ at
// 10, a frame at 35 writes one row and leaves next_ at 40. The 1e-9 absorbs the rounding of summed
// times.
void ProgressReport::Frame(double t, const RunStats& stats, const std::vector<RunStats::Built>& builtNow) {
  if (!builtNow.empty()) {
    std::string names;
    for (auto& b : builtNow) names += (names.empty() ? "" : " ") + b.name;
    Row(t, stats, names);
  } else if (t + 1e-9 >= next_ || stats.carsServed() != lastCars_) {
    Row(t, stats, "");
  }
  lastCars_ = stats.carsServed();
  while (next_ <= t + 1e-9) next_ += every_;
}

bool ProgressReport::Finish(double t, const RunStats& stats) {
  if (!csv_) return false;
  // Skipped when the last frame already wrote a row for this time, so the CSV does not end in a
  // duplicate.
  if (t > lastRow_) Row(t, stats, "");
  // Closed before Plot, since gnuplot reads the file from disk; the null keeps the destructor from
  // closing it again.
  std::fclose(csv_);
  csv_ = nullptr;
  return Plot(stats);
}

bool ProgressReport::Plot(const RunStats& stats) {
  std::string script = dir_ + "/progression.gp";
  std::string png = dir_ + "/progression.png";
  std::FILE* f = std::fopen(script.c_str(), "w");
  if (!f) {
    Log::Error("[REPORT] cannot write {0}: {1}; no plot is made", script, std::strerror(errno));
    return false;
  }
  std::string gp;
  gp += "set terminal pngcairo size 1400,800 font 'DejaVu Sans,11'\n";
  gp += "set output " + GnuplotQuoted(png) + "\n";
  gp += "set datafile separator ','\n";
  gp += "set title 'Progression over game time'\n";
  gp += "set xlabel 'game time (min)'\nset ylabel 'money'\nset y2label 'constructions built'\n";
  gp += "set ytics nomirror\nset y2tics\nset y2range [0:*]\nset yrange [0:*]\nset grid\n";
  gp += "set key right center box opaque\nset termoption noenhanced\n";
  int i = 0;
  for (const auto& b : stats.built()) {
    double m = b.time / 60.0;
    // Gnuplot numbers arrows and labels from 1, hence i + 1. The x value is in minutes like the
    // curves, while "graph 0" to "graph 1" spans the plot's height whatever the money's range.
    gp += fmt::format("set arrow {0} from {1:.3f}, graph 0 to {1:.3f}, graph 1 nohead dt 3 lc rgb '#999999'\n", i + 1,
                      m);
    // Labels step between three heights so neighbours do not overwrite each other.
    static constexpr double kHeights[] = {0.98, 0.80, 0.62};
    gp += fmt::format("set label {0} {1} at {2:.3f}, graph {3} rotate by 90 right font ',8' tc rgb '#555555'\n", i + 1,
                      GnuplotQuoted(b.name), m, kHeights[i % 3]);
    ++i;
  }
  // The '' of the later curves repeats the file named first, and skip 1 passes over the header
  // row. Constructions use the right-hand axis, as their small count would lie flat against the
  // money.
  gp += "plot " + GnuplotQuoted(dir_ + "/progression.csv") +
        " using ($1/60):2 skip 1 with lines lw 2 lc rgb '#1f77b4' title 'balance', \\\n"
        "     '' using ($1/60):3 skip 1 with lines lw 2 lc rgb '#2ca02c' title 'earned in total', \\\n"
        "     '' using ($1/60):4 skip 1 axes x1y2 with steps lw 2 lc rgb '#d62728' title 'constructions'\n";
  std::fputs(gp.c_str(), f);
  std::fclose(f);

  // No shell: the directory's name goes to gnuplot only inside the script, quoted.
  pid_t pid = 0;
  // argv takes pointers to writable characters, so the name and the script's path are local copies
  // that live past the call.
  char arg0[] = "gnuplot";
  std::string scriptArg = script;
  char* argv[] = {arg0, scriptArg.data(), nullptr};
  // The error comes back as the return value, not in errno, so the message below is made from rc.
  int rc = posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("[REPORT] gnuplot could not be run ({0}); {1} has the data, {2} the plot's script", std::strerror(rc),
               dir_ + "/progression.csv", script);
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait before gnuplot has ended; it is then waited for again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(png)) {
    Log::Error("[REPORT] gnuplot failed on {0}; no plot was made", script);
    return false;
  }
  Log::Info("[REPORT] wrote {0} and {1}", dir_ + "/progression.csv", png);
  return true;
}
