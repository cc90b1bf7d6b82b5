#pragma once
// The pump attendants: idle attendants wait in a line; once a second the first pump that has a car waiting,
// a free gun and oil, and nobody on it yet, gets the attendant at the front of the line, who walks to the
// gun, takes it, walks to the car, plugs it in and goes back to the end of the line. Levels bought as
// upgrades make attendants walk faster (4.2, 5.25, 7.0 at levels 1 to 3).
#include <vector>

#include "framework/main/actors/Employee.h"
#include "platform/routine/Routine.h"

class GasStation;
class Pump;
namespace Velmor::Engines::Dravik::Main {
class ActorQueue;
}

class PumperEmployee : public Velmor::Engines::Dravik::Main::Employee {
  REFLECT(PumperEmployee, Employee)
 public:
  Ref<Transform> Hand;  // holds the gun
  Ref<Pump> Job;        // the pump being served
};

class PumperManager : public Behaviour {
  REFLECT(PumperManager, Behaviour)
 public:
  static float SpeedForLevel(int level);  // 0 outside 1..3

  Ref<Velmor::Engines::Dravik::Main::ActorQueue> actorQueue;
  Ref<GasStation> gasStation;
  std::vector<Ref<Pump>> jobsPool;  // pumps an attendant is serving

  void Start() override;
  // Attendants hired so far: the queue's children named as hired workers are ("Employee_<n>"). The candidate
  // waiting at the hiring zone stands under the queue too, but is nobody's to upgrade yet.
  int HiredCount() const;
  virtual void SetEmployee_1_Level(int level);
  virtual void SetEmployee_2_Level(int level);
  virtual void SetEmployee_3_Level(int level);

  Routine DispatchCR();
  Routine JobCR(Ref<PumperEmployee> pumper, Ref<Pump> pump);
  Routine EmployeeLevelCR(int index, int level);
  bool InJobsPool(const Pump* pump) const;
};
