/*
 * Writes amounts as plain decimal numbers into the labels of build zones. Labels and images that
 * are not set are skipped.
 */
#include "framework/main/buildings/ConstructorUI.h"

#include <string>

namespace Velmor::Engines::Dravik::Main {

void ConstructorUI::SetMoneyText(int _value) {
  if (Text* t = moneyText.get()) t->SetText(std::to_string(_value));
}

// Sets the icon and the first amount; later changes need only Refresh, which leaves the icon
// alone.
void ConstructorItemUI::Init(Sprite _sprite, int _amount) {
  if (Image* i = productImage.get()) i->sprite = _sprite;
  Refresh(_amount);
}

void ConstructorItemUI::Refresh(int _amount) {
  if (Text* t = amountText.get()) t->SetText(std::to_string(_amount));
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ConstructorItemUI;
using Velmor::Engines::Dravik::Main::ConstructorUI;
// Registering the method as well lets scene wiring call it by name.
REGISTER_TYPE(ConstructorUI) {
  t.Field("moneyText", &ConstructorUI::moneyText);
  t.Method("SetMoneyText", &ConstructorUI::SetMoneyText);
}
REGISTER_TYPE(ConstructorItemUI) {
  t.Field("productImage", &ConstructorItemUI::productImage);
  t.Field("amountText", &ConstructorItemUI::amountText);
  t.Method("Refresh", &ConstructorItemUI::Refresh);
}
