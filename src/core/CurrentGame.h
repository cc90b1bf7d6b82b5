#pragma once
// The money balance: one int in the store under "money" (400 when missing). Every read goes to the store;
// every write stores at once and updates the HUD. Callers check what they can afford; a negative stored balance
// (a damaged save) reads as the start money with a warning.
class CurrentGame {
 public:
  static constexpr const char* kMoneyKey = "money";
  static constexpr int kStartMoney = 400;
  static int money();
  static void setMoney(int value);
  // Adds (or with a negative amount takes) money, stopping at the int range instead of overflowing.
  static void addMoney(int amount);
};
