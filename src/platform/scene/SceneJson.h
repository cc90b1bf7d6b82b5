#pragma once
// Field values (platform/json/FieldJson.h) in a scene's terms: references to scene objects and components
// are written "ref:/Root/A[#Type]" and read as paths in the context's scene; a component read for an object
// field gives its object, an object read for a component field gives its first component of that type; a
// live object serves as a template to copy. Assets and templates by name are the content's
// (ContentJsonContext). Scene files, copies, dumps and scenarios use this context or derive from it.
#include <string>

#include "platform/json/FieldJson.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"

class SceneJsonContext : public ContentJsonContext {
 public:
  // `scene` is where absolute references ("ref:/Root/A") are looked up; null: none resolves.
  explicit SceneJsonContext(Scene* scene) : scene_(scene) {}
  Json WriteReference(const Object& target) override;
  Object* ReadReference(const Json& value, std::string& why) override;
  bool AssignReference(const FieldType& type, void* field, Object* target, const Json& value,
                       std::string& why) override;
  bool AssignLiveTemplate(TemplateRef& out, Object* target) override;

 protected:
  // The object at the PATH of a reference `text`; null with `why` set when there is none. Here: absolute paths
  // in the context's scene (scene files also resolve relative ones, from the object holding the component).
  virtual GameObject* FindObject(const std::string& path, const std::string& text, std::string& why);

 private:
  Scene* scene_;
};

// The absolute reference text of a scene object or component: "ref:/Root/A" or "ref:/Root/A#Pump".
std::string AbsoluteRefText(const Object& target);
// The first component on `obj` whose registered type is (or derives from) `typeName`; "Transform" also
// finds a plain transform. Null when there is none.
Component* FindComponentByTypeName(const GameObject& obj, const std::string& typeName);
// The name a component is reported and dumped under: its registered type, else the C++ type.
std::string ComponentTypeName(const Component& c);
