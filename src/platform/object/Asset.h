#pragma once
// Assets: data objects loaded by name from the resource folder (product definitions and the like) and
// compared by identity. References to objects templates and sprites are small value types.
#include <string>

#include "platform/object/Object.h"

class GameObject;

class Asset : public Object {
 public:
  static const char* StaticTypeName() { return "Asset"; }
  // The asset's name: its file name in the resource folder, without extension.
  std::string name;
};

// A template to instantiate: a template file by name, or a live object that is copied.
struct TemplateRef {
  std::string name;          // content/templates/<name>.json
  Ref<GameObject> live;      // or a live object
  bool empty() const { return name.empty() && !live; }
  bool operator==(const TemplateRef& o) const { return name == o.name && live == o.live; }
};

// A named procedural icon.
struct Sprite {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const Sprite&) const = default;
};
