#pragma once
// The money balance: one int in the store under "money" (400 when missing). A write stores at once and updates
// the HUD; a flow into the balance (a pile being collected) may hold it instead, and then it is written with the
// flow's other end (the pile's total, linked to it). Reads give the held balance while there is one. Callers
// check what they can afford; a negative stored balance (a damaged save) reads as the start money with a warning.
class StoredInt;

class CurrentGame {
 public:
  static constexpr const char* kMoneyKey = "money";
  static constexpr int kStartMoney = 400;
  static int money();
  static void setMoney(int value);
  // Adds (or with a negative amount takes) money, stopping at the int range instead of overflowing.
  static void addMoney(int amount);
  // Shows the balance and keeps it until the flow that brings it is written (`StoredInt::hold`).
  static void holdMoney(int value);
  // The stored balance, for linking a flow to it.
  static StoredInt& storedMoney();
};
