#pragma once
// The scene's game manager: minutes played (the player's "level" for analytics), the persisted progress
// counters, the debug money key, the pop-up warning and the two forklift buttons.
#include <string>

#include "platform/camera/VirtualCamera.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

class GameManager : public Behaviour {
  REFLECT(GameManager, Behaviour)
 public:
  Ref<Text> warningText;
  Ref<VirtualCamera> forkliftVCAM;

  // Persisted counters: every access goes to the store, under these keys (0 when missing).
  static constexpr const char* kSessionMinutesKey = "session-minutes";
  static constexpr const char* kConstructionCountKey = "total-construction-count";
  static constexpr const char* kDrillCountKey = "total-drill-count";
  static constexpr const char* kDrillersBoughtKey = "total-driller-bought";
  static int SessionMinutes();
  static void setSessionMinutes(int v);
  static int TotalConstructionsBought();
  static void setTotalConstructionsBought(int v);
  static int TotalOilDrills();
  static void setTotalOilDrills(int v);
  static int TotalDrillersBought();
  static void setTotalDrillersBought(int v);

  void Awake() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

  // A routine the caller starts on a component of its choice: shows `warning` as a short pop-up.
  Routine Warning(std::string warning);
  void OnGearChange();
  void OnForkliftExit();
  void OnAdsInitialized();

  float sessionTimer() const { return static_cast<float>(_sessionTimer); }
  bool tickTimer() const { return _tickTimer; }

 private:
  float _sessionCarrySeconds() const;
  void set_sessionCarrySeconds(float v);

  // Seconds towards the next minute. Summed in double: a float sum of 3600 frames of 1/60 s reads
  // 59.9993, and a minute played would not count.
  double _sessionTimer = 0;
  bool _tickTimer = false;
  int adsSubscription_ = 0;
};
