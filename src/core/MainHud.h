#pragma once
// The top bar: the money balance.
#include <string>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

class MainHud : public Behaviour {
  REFLECT(MainHud, Behaviour)
 public:
  Ref<Text> moneyText;

  void Awake() override;
  void Start() override;
  // Below 1000 the plain number; otherwise thousands with one decimal and "K" (1234 -> "1.2K").
  void SetMoneyText(int _value);
  static std::string FormatMoney(int _value);
};
