#pragma once
// The game's two debug keys: Space adds 1000 to the balance (GameManager), X adds 30 to every money pile
// (MoneyStackerGeneric). They act only when the run was started with --debug-keys (tests and scenarios
// pass it): on a desktop they are the first keys a player tries. Off by default; a run-wide switch that a
// scene load keeps.
class DebugKeys {
 public:
  static bool enabled() { return enabled_; }
  static void SetEnabled(bool on) { enabled_ = on; }
  // On for a scope (tests).
  struct Scope {
    Scope() { SetEnabled(true); }
    ~Scope() { SetEnabled(false); }
  };

 private:
  static inline bool enabled_ = false;
};
