#pragma once
// The designers' tuning table: overrides of chosen public fields on components of marked classes, applied
// below every object the framework creates or names. Also sets the game speed every frame.
#include <string>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

struct FieldItemConfig {
  REFLECT_RECORD(FieldItemConfig)
  bool active = true;
  std::string type;            // class name without namespace
  std::string gameObjectName;  // empty: any; with "/": a scene path; otherwise an object name
  std::string field;
  std::string stringValue;
  float floatValue = 0;
  int intValue = 0;
  bool boolValue = false;

  bool checkGameObject(GameObject* _go) const;
};

class FieldsConfig : public Behaviour {
  REFLECT(FieldsConfig, Behaviour)
 public:
  static inline Ref<FieldsConfig> Instance;
  float gameSpeed = 1;
  std::vector<FieldItemConfig> fields;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  // Applies the table to every behaviour on `_root` or below it, inactive objects included.
  static void Execute(GameObject* _root);
};

}  // namespace Velmor::Engines::Dravik::Base
