#pragma once
// Small displays of build zones: the amount label of a zone sign, and one row of a zone's list of what is
// still due (an icon and an amount).
#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velmor::Engines::Dravik::Main {

class ConstructorUI : public Behaviour {
  REFLECT(ConstructorUI, Behaviour)
 public:
  Ref<Text> moneyText;

  // For scene wiring: writes the value as a decimal number.
  virtual void SetMoneyText(int _value);
};

class ConstructorItemUI : public Behaviour {
  REFLECT(ConstructorItemUI, Behaviour)
 public:
  Ref<Image> productImage;
  Ref<Text> amountText;

  void Init(Sprite _sprite, int _amount);
  void Refresh(int _amount);
};

}  // namespace Velmor::Engines::Dravik::Main
