#pragma once
// What a run of the game achieved over game time: the balance, the money earned, the constructions built (each
// with its name and time), the oil in the tank and at the station, and the cars served. The headless runner
// watches every frame with RunStats for its progress lines; with `--report DIR` a ProgressReport also writes
// DIR/progression.csv and renders DIR/progression.png with gnuplot.
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object/Object.h"

class Behaviour;
class Pump;
class CustomerCar;
namespace Velmor::Engines::Dravik::Base {
class ConstructorBase;
}

class RunStats {
 public:
  struct Built {
    std::string name;
    double time;
  };

  // Watches the frame that ended at game time `t`; returns the constructions completed in it (none stand built
  // before the first call: those of a loaded save are listed at its time).
  std::vector<Built> Frame(double t);

  int balance() const { return balance_; }
  // Every rise of the balance since the first frame watched (collected piles, mostly).
  long earned() const { return earned_; }
  // Built in the game being played (a take-off starts the count again).
  int constructions() const { return constructions_; }
  int carsServed() const { return carsServed_; }
  // Every construction of the run, and a "take-off" entry where a game ended with the plane's take-off.
  const std::vector<Built>& built() const { return built_; }
  // Game times at which the level loaded a new game after the take-off.
  const std::vector<double>& takeOffs() const { return takeOffs_; }
  float tankOil() const;
  float stationOil() const;
  // Where the barrels wait: full ones on the output machines' pallets (for the forklift), empty ones in the
  // robotic arm's intake (for the machines). A stalled chain shows which end runs short.
  int palletBarrels() const;
  int armBarrels() const;
  // Rolls and tires the factories made since the first frame watched (across scene loads).
  int rollsMade() const { return rollsMade_; }
  int tiresMade() const { return tiresMade_; }
  // Ships the harbour crane sent away full, and the money its sales put into the harbour's pile, since the
  // first frame watched (across scene loads).
  int shipsSent() const { return shipsSent_; }
  long harbourMoney() const { return harbourMoney_; }
  // Money paid into the piles since the first frame watched (across scene loads), by what paid it: the pumps'
  // cars, the car wash, the truck, the coffee shop's tables and the rest (the kiosk). The harbour's is above.
  enum class Source { Station, CarWash, Truck, CoffeeShop, Other, Count };
  static constexpr const char* kSourceColumns[] = {"income_station", "income_car_wash", "income_truck",
                                                   "income_coffee_shop", "income_other"};
  // Which source a pile at this path belongs to (the construction under the root building names it); none for
  // the harbour's, which the crane's tally counts.
  static std::optional<Source> SourceOf(const std::string& pilePath);
  long income(Source s) const { return income_[static_cast<int>(s)]; }

 private:
  bool started_ = false;
  int balance_ = 0;
  long earned_ = 0;
  int carsServed_ = 0;
  std::vector<Built> built_;
  std::set<std::string> seenBuilt_;  // paths of the constructions listed in this game
  int constructions_ = 0;
  std::vector<double> takeOffs_;
  int loads_ = -1;  // the level's loads seen so far
  // Constructors already seen built in this game, upgrade pads too, so that a frame asks each of the others only
  // whether it is built now; the Ref tells a new constructor at a freed one's address apart.
  std::unordered_map<const Velmor::Engines::Dravik::Base::ConstructorBase*,
                     Ref<Velmor::Engines::Dravik::Base::ConstructorBase>>
      seenBuiltBy_;
  // The car waiting at each pump in the last frame: one that leaves full was served.
  std::map<const Pump*, Ref<CustomerCar>> waiting_;
  // Each factory's own tally when last seen: what it adds from then on counts (a new scene has new factories).
  std::map<const void*, std::pair<Ref<Behaviour>, int>> made_;
  int rollsMade_ = 0;
  int tiresMade_ = 0;
  // The same for the harbour cranes' money.
  std::map<const void*, std::pair<Ref<Behaviour>, int>> paid_;
  int shipsSent_ = 0;
  long harbourMoney_ = 0;
  // Each pile's money when last seen and its source (worked out once); a rise is income.
  struct PileSeen {
    Ref<Behaviour> pile;
    int money = 0;
    std::optional<Source> source;
  };
  std::unordered_map<const void*, PileSeen> piles_;
  long income_[static_cast<int>(Source::Count)] = {};
};

class ProgressReport {
 public:
  // Rows every `every` game seconds, at each construction and at each car served.
  explicit ProgressReport(std::string dir, double every = 10);
  ~ProgressReport();
  // Whether DIR and its CSV could be opened (the reason is logged otherwise).
  bool ok() const { return csv_ != nullptr; }
  void Frame(double t, const RunStats& stats, const std::vector<RunStats::Built>& builtNow);
  // Writes the last row and renders the plot; false (logged) when gnuplot could not make the PNG.
  bool Finish(double t, const RunStats& stats);

 private:
  void Row(double t, const RunStats& stats, const std::string& built);
  bool Plot(const RunStats& stats);

  std::string dir_;
  double every_;
  double next_ = 0;
  double lastRow_ = -1;
  int lastCars_ = 0;
  std::FILE* csv_ = nullptr;
};
