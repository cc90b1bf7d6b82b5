#pragma once
// The money balance: one int in the store under "money" (400 when missing). Every read goes to the store;
// every write stores at once and updates the HUD. No bound is applied: callers check what they can afford.
class CurrentGame {
 public:
  static constexpr const char* kMoneyKey = "money";
  static constexpr int kStartMoney = 400;
  static int money();
  static void setMoney(int value);
};
