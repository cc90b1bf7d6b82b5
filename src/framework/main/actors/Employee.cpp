/*
 * Registers the worker with its sign reference and switches the sign off at start, if there is
 * one.
 */
#include "framework/main/actors/Employee.h"

namespace Velmor::Engines::Dravik::Main {

void Employee::Start() {
  if (GameObject* sign = hireMeSign.get()) sign->SetActive(false);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::Employee;
REGISTER_TYPE(Employee) { t.Field("hireMeSign", &Employee::hireMeSign); }
