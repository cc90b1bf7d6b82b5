// The report's income columns: each money pile of the level counts for what pays into it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/ProgressReport.h"

namespace {
using Source = RunStats::Source;

struct PileCase {
  const char* path;
  std::optional<Source> source;
};

class PileSources : public ::testing::TestWithParam<PileCase> {};

TEST_P(PileSources, APileCountsForTheConstructionItStandsIn) {
  EXPECT_EQ(RunStats::SourceOf(GetParam().path), GetParam().source) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Level, PileSources,
    ::testing::Values(PileCase{"OilShop/GasStation/Pump_1/PumpMoneyPile", Source::Station},
                      PileCase{"OilShop/Pump_3/Pump_3/Pump/PumpMoneyPile", Source::Station},
                      PileCase{"OilShop/CarWash/CarWash/CarWashMoneyPile", Source::CarWash},
                      PileCase{"OilShop/TruckArea/TruckArea/TruckMoneyPile", Source::Truck},
                      PileCase{"OilShop/CoffeeShop/CoffeeShop/Table_2/MoneyPile_2", Source::CoffeeShop},
                      // The crane's own tally counts the harbour's sales (the harbour_money column).
                      PileCase{"OilShop/Harbour/Harbour/HarbourMoneyPile", std::nullopt},
                      PileCase{"World/PlazaKiosk/KioskMoneyPile", Source::Other},
                      PileCase{"OilShop", Source::Other}, PileCase{"", Source::Other}));
}  // namespace
