#pragma once
// Values of registered fields as JSON, through the type registry. One writer and one reader serve saved
// records, scene and template files, live-object copies, component copies and scene dumps; what differs
// between them is how references are written and resolved, which a FieldJsonContext decides: values know no
// scene and no content folder here, so scene files, copies and dumps use the scene's context
// (platform/scene/SceneJson.h) and asset files the content's (platform/resources/Resources.h).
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
// References and templates are read and written by the context; the forms above are the scene's and the
// content's.
#include <string>

#include "platform/json/Json.h"
#include "platform/reflect/TypeRegistry.h"

// One file's load logs at most this many problems; the rest are counted in one last line (a list of a million
// bad values would otherwise print a million warnings).
inline constexpr size_t kMaxProblemsShown = 100;

class FieldJsonContext {
 public:
  virtual ~FieldJsonContext() = default;
  // How a non-null reference (scene object, component or asset) is written. Default: "product:Name" for
  // assets, "ref:?" for anything else.
  virtual Json WriteReference(const Object& target);
  // Resolves a reference value (anything but null). Null with `why` set when it does not resolve. Default:
  // nothing resolves (values read on their own, such as saved records, hold no references).
  virtual Object* ReadReference(const Json& value, std::string& why);
  // Puts a resolved target into a reference field of `type` (an object, component or asset reference); `value`
  // names it in `why` when it does not fit (false). Default: the target as it is.
  virtual bool AssignReference(const FieldType& type, void* field, Object* target, const Json& value,
                               std::string& why);
  // A template named by a value ("template:Name"): false with `why` set when there is none. Default: any name.
  virtual bool TemplateExists(const std::string& name, std::string& why);
  // A template given as a live object to copy (a resolved reference): false when the target is not one.
  // Default: none is.
  virtual bool AssignLiveTemplate(TemplateRef& out, Object* target);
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

// --- curves ---------------------------------------------------------------------------------------------

// Curve fields are written by the curve class itself (platform/anim/AnimationCurve.h, which sits above json):
// it registers its codec when the program starts. `write` turns the curve at `field` into its JSON form;
// `read` replaces it from a value, false when the value is no curve. Without a codec, curve fields write null
// and are skipped on reading.
struct CurveCodec {
  Json (*write)(const void* field) = nullptr;
  bool (*read)(const Json& value, void* field) = nullptr;
};
void RegisterCurveCodec(CurveCodec codec);

// --- reference texts -------------------------------------------------------------------------------------

// "ref:PATH#Type" split into its parts; false when `text` does not start with "ref:".
bool ParseRefText(const std::string& text, std::string& path, std::string& type);
