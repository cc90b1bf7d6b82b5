#pragma once
// Values of registered fields as JSON, through the type registry. One writer and one reader serve saved
// records, scene and template files, live-object copies, component copies and scene dumps; what differs
// between them is how references are written and resolved, which a FieldJsonContext decides.
//
// Value forms by field kind:
//   int, float, bool, string   JSON number / bool / string (ints also read from integral floats, bools from 0/1;
//                              a number beyond the int or float range is skipped)
//   Vec2, Vec3, Quat, Color    see Json.h (written as objects)
//   enum                       its name when the enum has names (EnumNames<E>), else its integer; both read
//                              (an integer only within the names when there are names)
//   curve                      AnimationCurve's own JSON form
//   list                       array; record: object with the record's fields (missing members keep defaults)
//   GameObject / component     "ref:PATH[#Type]" (see SceneFile.h for paths); null clears the reference
//   asset                      "product:Name" (loaded through Resources)
//   template                   "template:Name", or a reference to a live object to copy
//   sprite                     "sprite:Name" (a plain "Name" reads too)
#include <string>

#include "platform/json/Json.h"
#include "platform/reflect/TypeRegistry.h"

class FieldJsonContext {
 public:
  virtual ~FieldJsonContext() = default;
  // How a non-null reference (scene object, component or asset) is written. Default: "ref:/Path#Type" for
  // scene objects and components, "product:Name" for assets.
  virtual Json WriteReference(const Object& target);
  // Resolves a reference value (anything but null). Null with `why` set when it does not resolve. Default:
  // "product:Name" through Resources, "ref:/Absolute/Path[#Type]" in the current scene.
  virtual Object* ReadReference(const Json& value, std::string& why);
  // A value that was skipped ("field 'speed' on Pump: expected a number, got string \"fast\"").
  virtual void Report(const std::string& problem);
  // Report members of records that match no field (scene files do; saved records ignore them).
  bool reportUnknownMembers = false;
  int problems = 0;  // counted by Report
};

// One value. `fieldPath` and `owner` name it in reports ("field 'slots[2].count' on Pump"). False when
// the value (or a part of it) was skipped; the rest is still assigned.
Json FieldToJson(const FieldType& type, const void* field, FieldJsonContext& ctx);
bool FieldFromJson(const FieldType& type, void* field, const Json& value, FieldJsonContext& ctx,
                   const std::string& fieldPath, const std::string& owner = "");

// Every registered field of an object (component or asset), by name, in registration order (base first).
Json ObjectFieldsToJson(const Object& obj, FieldJsonContext& ctx);
// Assigns one field of an object by name; unknown names are reported. False when something was skipped.
bool AssignObjectField(Object& obj, const std::string& name, const Json& value, FieldJsonContext& ctx);

// Records: plain registered structs (REFLECT_RECORD / REGISTER_RECORD); `record` points at the struct.
Json RecordToJson(const TypeInfo& type, const void* record);
// Fields by name; missing members keep their values, unknown ones are ignored, values of the wrong kind are
// skipped with a warning (also appended to `error`). False when `json` is not an object or a value was skipped.
bool RecordFromJson(const TypeInfo& type, void* record, const Json& json, std::string* error = nullptr);

template <class T>
Json RecordToJson(const T& record) {
  const TypeInfo* t = TypeRegistry::Get().Find(T::StaticTypeName());
  return t ? RecordToJson(*t, &record) : Json::object();
}
template <class T>
bool RecordFromJson(T& record, const Json& json, std::string* error = nullptr) {
  const TypeInfo* t = TypeRegistry::Get().Find(T::StaticTypeName());
  if (!t) {
    if (error) *error = std::string("record type ") + T::StaticTypeName() + " is not registered";
    return false;
  }
  return RecordFromJson(*t, &record, json, error);
}
// Text forms, for records kept in the store as strings.
template <class T>
std::string RecordToJsonText(const T& record) {
  // A string that is not UTF-8 is written with replacement characters instead of throwing.
  return RecordToJson(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}
template <class T>
bool RecordFromJsonText(T& record, const std::string& text, std::string* error = nullptr) {
  std::string err;
  auto j = ParseJson(text, &err);
  if (!j) {
    if (error) *error = err;
    return false;
  }
  return RecordFromJson(record, *j, error);
}

// --- reference texts -------------------------------------------------------------------------------------

// "ref:PATH#Type" split into its parts; false when `text` does not start with "ref:".
bool ParseRefText(const std::string& text, std::string& path, std::string& type);
// The absolute reference text of a scene object or component: "ref:/Root/A" or "ref:/Root/A#Pump".
std::string AbsoluteRefText(const Object& target);
// The first component on `obj` whose registered type is (or derives from) `typeName`; "Transform" also
// finds a plain transform. Null when there is none.
Component* FindComponentByTypeName(const GameObject& obj, const std::string& typeName);
// The name a component is reported and dumped under: its registered type, else the C++ type.
std::string ComponentTypeName(const Component& c);
