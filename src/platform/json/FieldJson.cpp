/*
 * Converts reflected fields to and from JSON by switching on each field's kind. Lists and records
 * call the same two functions for their parts, so nested data follows the path of a single field.
 * How references are written and resolved, and where problems go, is left to the FieldJsonContext
 * passed along, whose default behaviour is defined here. Reading a list or record carries on after
 * a bad part, so a false result can leave the target partly changed. Curves go through one shared
 * codec, which has to be registered before they can be read or written.
 */
#include "platform/json/FieldJson.h"

#include <cstring>

#include "platform/log/Log.h"

namespace {

// A nested path with an owner gives: field 'lens.fieldOfView' on VirtualCamera. Records read on
// their own pass no owner and get the short form.
std::string Label(const std::string& path, const std::string& owner) {
  return owner.empty() ? "field '" + path + "'" : "field '" + path + "' on " + owner;
}

void Problem(FieldJsonContext& ctx, const std::string& path, const std::string& owner, const std::string& what) {
  ctx.Report(Label(path, owner) + ": " + what);
}

// Returns false in every case, so a reader can report and fail in one return statement.
bool Expected(FieldJsonContext& ctx, const std::string& path, const std::string& owner, const char* kind,
              const Json& got) {
  Problem(ctx, path, owner, std::string("expected ") + kind + ", got " + JsonKindName(got));
  return false;
}

// Only the enum's size in bytes is known here, not its type, so the value is copied out with
// memcpy and widened with its sign. Sizes other than 1, 2 and 8 are read as 4 bytes.
int64_t ReadEnumRaw(const void* p, int size) {
  switch (size) {
    case 1: { int8_t v; std::memcpy(&v, p, 1); return v; }
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 8: { int64_t v; std::memcpy(&v, p, 8); return v; }
    default: { int32_t v; std::memcpy(&v, p, 4); return v; }
  }
}

// Mirrors ReadEnumRaw and must treat the sizes alike. It does no range check; FieldFromJson tests
// the value of a named enum before calling it.
void WriteEnumRaw(void* p, int size, int64_t value) {
  switch (size) {
    case 1: { auto v = static_cast<int8_t>(value); std::memcpy(p, &v, 1); break; }
    case 2: { auto v = static_cast<int16_t>(value); std::memcpy(p, &v, 2); break; }
    case 8: { std::memcpy(p, &value, 8); break; }
    default: { auto v = static_cast<int32_t>(value); std::memcpy(p, &v, 4); break; }
  }
}

// The curve class's codec, registered by the class (see RegisterCurveCodec).
CurveCodec& Curves() {
  // Created on first use, so a class can register its codec during static initialisation, whatever
  // order the files are initialised in.
  static CurveCodec codec;
  return codec;
}

// The text after a "prefix:" or the whole string when it has no such prefix; false for other prefixes.
bool NameAfterPrefix(const std::string& s, const char* prefix, std::string& out) {
  // With the prefix "sprite:", both "sprite:Coin" and plain "Coin" give "Coin", while "ref:Coin"
  // returns false and leaves `out` alone.
  size_t n = std::strlen(prefix);
  if (s.compare(0, n, prefix) == 0) {
    out = s.substr(n);
    return true;
  }
  // Only these four prefixes are refused; a string with some other colon in it passes as a plain
  // name.
  if (s.rfind("ref:", 0) == 0 || s.rfind("template:", 0) == 0 || s.rfind("product:", 0) == 0 ||
      s.rfind("sprite:", 0) == 0)
    return false;
  out = s;
  return true;
}

// Works in two steps, both open to the context: ReadReference turns the JSON into an object, then
// AssignReference puts it in the field. Null clears the field without asking the context. The
// caller must have checked that setTarget exists.
bool ReadReferenceField(const FieldType& type, void* field, const Json& value, FieldJsonContext& ctx,
                        const std::string& path, const std::string& owner) {
  if (value.is_null()) {
    type.setTarget(field, nullptr);
    return true;
  }
  std::string why;
  Object* target = ctx.ReadReference(value, why);
  if (!target) {
    // The context's own reason is preferred; the general text stands in when it gave none.
    Problem(ctx, path, owner, why.empty() ? "unresolved reference " + value.dump() : why);
    return false;
  }
  if (!ctx.AssignReference(type, field, target, value, why)) {
    Problem(ctx, path, owner, why);
    return false;
  }
  return true;
}

// Walks the members of the JSON, not the fields of the type, so a field the JSON does not mention
// keeps its value. This lets a short JSON object change part of a record.
bool ReadRecord(const TypeInfo& rt, void* record, const Json& value, FieldJsonContext& ctx, const std::string& path,
                const std::string& owner) {
  if (!value.is_object()) return Expected(ctx, path, owner, "an object", value);
  bool ok = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const FieldInfo* f = rt.FindField(it.key());
    std::string sub = path.empty() ? it.key() : path + "." + it.key();
    if (!f) {
      // With the flag off, an unknown member is skipped and does not count as a failure.
      if (ctx.reportUnknownMembers) {
        ctx.Report("unknown field '" + sub + "'" + (owner.empty() ? "" : " on " + owner) + " (" + rt.name + ")");
        ok = false;
      }
      continue;
    }
    // A failure is noted but the loop goes on, so one pass reports the problems of all members.
    if (!FieldFromJson(*f->type, f->address(record), it.value(), ctx, sub, owner)) ok = false;
  }
  return ok;
}

// Default context for records read on their own: problems are warnings and are collected.
class RecordContext : public FieldJsonContext {
 public:
  // The sink is borrowed and may be null, in which case problems are only logged and counted.
  RecordContext(std::string type, std::string* sink) : type_(std::move(type)), sink_(sink) {}
  void Report(const std::string& problem) override {
    ++problems;
    Log::Warning("[JSON] {0}: {1}", type_, problem);
    if (sink_) {
      // Earlier text in the sink is kept, and the separator goes in only when there is some.
      if (!sink_->empty()) *sink_ += "; ";
      *sink_ += problem;
    }
  }

 private:
  std::string type_;
  std::string* sink_;
};

}  // namespace

// Replaces reader and writer together, so the last registration wins.
void RegisterCurveCodec(CurveCodec codec) { Curves() = codec; }

// --- context defaults ------------------------------------------------------------------------------------

Json FieldJsonContext::WriteReference(const Object& target) {
  // An asset can be named on its own. For other objects this context knows no path, so it writes a
  // placeholder, which the default ReadReference cannot resolve.
  if (auto* a = dynamic_cast<const Asset*>(&target)) return "product:" + a->name;
  return "ref:?";
}

// Resolves nothing and gives a reason each time, so a reference other than null fails unless a
// derived context overrides this.
Object* FieldJsonContext::ReadReference(const Json& value, std::string& why) {
  why = "no reference resolves here: " + value.dump();
  return nullptr;
}

bool FieldJsonContext::AssignReference(const FieldType& type, void* field, Object* target, const Json& value,
                                       std::string& why) {
  // The field's own setter decides whether the target fits; the type names are looked up only for
  // the message after a refusal.
  if (type.setTarget(field, target)) return true;
  const TypeInfo* t = TypeOfObject(target);
  why = value.dump() + " is a " + (t ? t->name : std::string("?")) + ", not a " + type.refType;
  return false;
}

// There is nothing to look the name up in here, so each one is accepted and stored unchecked.
bool FieldJsonContext::TemplateExists(const std::string&, std::string&) { return true; }

// Under the default context a template field therefore takes a name or null, but no live object.
bool FieldJsonContext::AssignLiveTemplate(TemplateRef&, Object*) { return false; }

void FieldJsonContext::Report(const std::string& problem) {
  ++problems;
  Log::Warning("[JSON] {0}", problem);
}

// --- values ----------------------------------------------------------------------------------------------

Json FieldToJson(const FieldType& type, const void* field, FieldJsonContext& ctx) {
  switch (type.kind) {
    case FieldKind::Int: return *static_cast<const int*>(field);
    case FieldKind::Float: return JsonFloat(*static_cast<const float*>(field));
    case FieldKind::Bool: return *static_cast<const bool*>(field);
    case FieldKind::String: return *static_cast<const std::string*>(field);
    case FieldKind::Vec2: return ToJson(*static_cast<const Vec2*>(field));
    case FieldKind::Vec3: return ToJson(*static_cast<const Vec3*>(field));
    case FieldKind::Quat: return ToJson(*static_cast<const Quat*>(field));
    case FieldKind::Color: return ToJson(*static_cast<const Color*>(field));
    case FieldKind::Enum: {
      int64_t v = ReadEnumRaw(field, type.enumSize);
      // A value outside the names is written as its number, so it still shows in the output.
      // Reading refuses such a number if the enum has names.
      if (v >= 0 && v < static_cast<int64_t>(type.enumNames.size())) return type.enumNames[static_cast<size_t>(v)];
      return v;
    }
    case FieldKind::Curve:
      // Without a registered codec a curve is written as null instead of failing the whole object.
      return Curves().write ? Curves().write(field) : Json(nullptr);
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::AssetRef: {
      Object* t = type.getTarget ? type.getTarget(field) : nullptr;
      return t ? ctx.WriteReference(*t) : Json(nullptr);
    }
    case FieldKind::TemplateRef: {
      auto* t = static_cast<const TemplateRef*>(field);
      // The name takes precedence over a live object; with neither, the field is written as null.
      if (!t->name.empty()) return "template:" + t->name;
      if (Object* g = t->live.object()) return ctx.WriteReference(*g);
      return nullptr;
    }
    case FieldKind::Sprite: {
      auto* s = static_cast<const Sprite*>(field);
      return s->name.empty() ? Json(nullptr) : Json("sprite:" + s->name);
    }
    case FieldKind::List: {
      Json arr = Json::array();
      if (!type.element || !type.listSize) return arr;
      // listAt is called with a non-const list, hence the cast; the elements are only read here.
      void* list = const_cast<void*>(field);
      size_t n = type.listSize(field);
      for (size_t i = 0; i < n; ++i) arr.push_back(FieldToJson(*type.element, type.listAt(list, i), ctx));
      return arr;
    }
    case FieldKind::Record: {
      Json obj = Json::object();
      const TypeInfo* rt = type.record();
      // A record whose type is not registered is written as an empty object, without a report.
      if (!rt) return obj;
      for (const FieldInfo* f : rt->AllFields())
        obj[f->name] = FieldToJson(*f->type, f->address(const_cast<void*>(field)), ctx);
      return obj;
    }
  }
  return nullptr;
}

bool FieldFromJson(const FieldType& type, void* field, const Json& value, FieldJsonContext& ctx,
                   const std::string& path, const std::string& owner) {
  // Numbers are read into a local first, so a refused value leaves the field as it was. `path` and
  // `owner` serve only the messages.
  switch (type.kind) {
    case FieldKind::Int: {
      int v;
      if (!ReadInt(value, v)) return Expected(ctx, path, owner, "an integer", value);
      *static_cast<int*>(field) = v;
      return true;
    }
    case FieldKind::Float: {
      float v;
      if (!ReadFloat(value, v)) return Expected(ctx, path, owner, "a number within the float range", value);
      *static_cast<float*>(field) = v;
      return true;
    }
    case FieldKind::Bool: {
      if (value.is_boolean()) {
        *static_cast<bool*>(field) = value.get<bool>();
        return true;
      }
      int v;
      // The numbers 0 and 1 are accepted as false and true; 2 is refused.
      if (ReadInt(value, v) && (v == 0 || v == 1)) {
        *static_cast<bool*>(field) = v == 1;
        return true;
      }
      return Expected(ctx, path, owner, "true or false", value);
    }
    case FieldKind::String: {
      if (!value.is_string()) return Expected(ctx, path, owner, "a string", value);
      *static_cast<std::string*>(field) = value.get<std::string>();
      return true;
    }
    case FieldKind::Vec2:
      if (!ReadVec2(value, *static_cast<Vec2*>(field))) return Expected(ctx, path, owner, "[x, y]", value);
      return true;
    case FieldKind::Vec3:
      if (!ReadVec3(value, *static_cast<Vec3*>(field))) return Expected(ctx, path, owner, "[x, y, z]", value);
      return true;
    case FieldKind::Quat:
      if (!ReadQuat(value, *static_cast<Quat*>(field)))
        return Expected(ctx, path, owner, "Euler angles [x, y, z] or a quaternion", value);
      return true;
    case FieldKind::Color:
      if (!ReadColor(value, *static_cast<Color*>(field)))
        return Expected(ctx, path, owner, "a colour [r, g, b, a] or \"#rrggbb\"", value);
      return true;
    case FieldKind::Enum: {
      if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        // A name's position in the list is the value stored: in Cut, EaseInOut, EaseIn, the name
        // "EaseIn" stores 2. The enumerators must therefore count up from 0 without gaps, in the
        // order of the names.
        for (size_t i = 0; i < type.enumNames.size(); ++i)
          if (type.enumNames[i] == s) {
            WriteEnumRaw(field, type.enumSize, static_cast<int64_t>(i));
            return true;
          }
        Problem(ctx, path, owner, "unknown value \"" + s + "\"");
        return false;
      }
      int v;
      if (!ReadInt(value, v)) return Expected(ctx, path, owner, "an enum name or integer", value);
      // A named enum has exactly its names' values.
      if (!type.enumNames.empty() && (v < 0 || v >= static_cast<int>(type.enumNames.size()))) {
        // Five names allow 0 to 4. The list is known not to be empty at this point, so the
        // subtraction cannot wrap.
        Problem(ctx, path, owner, fmt::format("no value {0} (0 to {1})", v, type.enumNames.size() - 1));
        return false;
      }
      // An enum without registered names gets here with any integer, as there is nothing to check
      // it against.
      WriteEnumRaw(field, type.enumSize, v);
      return true;
    }
    case FieldKind::Curve: {
      // Unlike writing, reading without a codec is reported and counts as a failure.
      if (!Curves().read) {
        Problem(ctx, path, owner, "curves cannot be read yet (skipped)");
        return false;
      }
      bool read = false;
      // A codec may throw on JSON of the wrong shape. Catching it here turns that into an ordinary
      // report, and the fields after it are still read.
      try {
        read = Curves().read(value, field);
      } catch (const std::exception&) {
        read = false;
      }
      return read || Expected(ctx, path, owner, "a curve", value);
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::AssetRef:
      // ReadReferenceField calls setTarget without testing it, so an empty one has to be stopped
      // here.
      if (!type.setTarget) {
        Problem(ctx, path, owner, "reference field without accessors");
        return false;
      }
      return ReadReferenceField(type, field, value, ctx, path, owner);
    case FieldKind::TemplateRef: {
      auto* t = static_cast<TemplateRef*>(field);
      if (value.is_null()) {
        *t = TemplateRef{};
        return true;
      }
      std::string name;
      // A plain string counts as a template name. Strings with one of the other known prefixes,
      // such as "ref:", and values that are not strings go on to the live object below.
      if (value.is_string() && NameAfterPrefix(value.get_ref<const std::string&>(), "template:", name)) {
        // An empty string, or "template:" with nothing after it, clears the field just as null
        // does.
        if (name.empty()) {
          *t = TemplateRef{};
          return true;
        }
        std::string why;
        // Checked before the assignment, so a name the context refuses leaves the old template in
        // place.
        if (!ctx.TemplateExists(name, why)) {
          Problem(ctx, path, owner, why);
          return false;
        }
        *t = TemplateRef{name, nullptr};
        return true;
      }
      // A live object to copy.
      std::string why;
      Object* target = ctx.ReadReference(value, why);
      if (!target || !ctx.AssignLiveTemplate(*t, target)) {
        // AssignLiveTemplate gives no reason of its own, so the general text covers its refusal
        // when ReadReference left `why` empty.
        Problem(ctx, path, owner, why.empty() ? value.dump() + " is not a template or object" : why);
        return false;
      }
      return true;
    }
    case FieldKind::Sprite: {
      std::string name;
      if (value.is_null()) {
        *static_cast<Sprite*>(field) = Sprite{};
        return true;
      }
      if (!value.is_string() || !NameAfterPrefix(value.get_ref<const std::string&>(), "sprite:", name))
        return Expected(ctx, path, owner, "\"sprite:Name\"", value);
      // Whether a sprite of this name exists is not checked here. An empty name is accepted, and
      // FieldToJson writes it back as null.
      static_cast<Sprite*>(field)->name = name;
      return true;
    }
    case FieldKind::List: {
      if (!value.is_array()) return Expected(ctx, path, owner, "a list", value);
      if (!type.element || !type.listResize) return false;
      // The size is set once, before any element is read, so that listAt has an element for each
      // index. The JSON's length replaces the old one: five elements given two values end up as
      // two.
      type.listResize(field, value.size());
      bool ok = true;
      // Each element adds its index to the path, which gives names such as
      // customBlends[1].blend.time in a report.
      for (size_t i = 0; i < value.size(); ++i)
        if (!FieldFromJson(*type.element, type.listAt(field, i), value[i], ctx, path + "[" + std::to_string(i) + "]",
                           owner))
          ok = false;
      return ok;
    }
    case FieldKind::Record: {
      const TypeInfo* rt = type.record();
      if (!rt) {
        Problem(ctx, path, owner, "record type " + type.refType + " is not registered");
        return false;
      }
      return ReadRecord(*rt, field, value, ctx, path, owner);
    }
  }
  return false;
}

// An object whose type is not registered gives an empty JSON object, and a field without an
// address on this object is left out.
Json ObjectFieldsToJson(const Object& obj, FieldJsonContext& ctx) {
  Json out = Json::object();
  const TypeInfo* t = TypeOfObject(&obj);
  if (!t) return out;
  Object& o = const_cast<Object&>(obj);
  for (const FieldInfo* f : t->AllFields())
    if (void* addr = FieldAddress(*f, &o)) out[f->name] = FieldToJson(*f->type, addr, ctx);
  return out;
}

// Sets one field by its own name; a dotted path is not split. The type's name is passed on as the
// owner, so reports say which class the field belongs to.
bool AssignObjectField(Object& obj, const std::string& name, const Json& value, FieldJsonContext& ctx) {
  const TypeInfo* t = TypeOfObject(&obj);
  if (!t) {
    ctx.Report("cannot set '" + name + "': the type is not registered");
    return false;
  }
  const FieldInfo* f = t->FindField(name);
  void* addr = f ? FieldAddress(*f, &obj) : nullptr;
  // An unknown name and a field that has no address on this object end in the same report.
  if (!addr) {
    ctx.Report("unknown field '" + name + "' on " + t->name);
    return false;
  }
  return FieldFromJson(*f->type, addr, value, ctx, name, t->name);
}

Json RecordToJson(const TypeInfo& type, const void* record) {
  // Uses the plain context, so assets are written by name and references to other objects become
  // "ref:?".
  FieldJsonContext ctx;
  Json out = Json::object();
  for (const FieldInfo* f : type.AllFields())
    out[f->name] = FieldToJson(*f->type, f->address(const_cast<void*>(record)), ctx);
  return out;
}

// `error` may be null; otherwise it collects all the problems of the read, not just the first.
// Members read before or after a bad one stay written, so a false result does not mean the record
// is unchanged.
bool RecordFromJson(const TypeInfo& type, void* record, const Json& json, std::string* error) {
  RecordContext ctx(type.name, error);
  if (!json.is_object()) {
    ctx.Report("expected an object, got " + JsonKindName(json));
    return false;
  }
  // Success needs both a true result and no reported problem, so a report alone is enough to fail
  // the read.
  return ReadRecord(type, record, json, ctx, "", "") && ctx.problems == 0;
}

// --- reference texts -------------------------------------------------------------------------------------

bool ParseRefText(const std::string& text, std::string& path, std::string& type) {
  // Text without the prefix returns false and leaves both outputs as they were.
  if (text.rfind("ref:", 0) != 0) return false;
  std::string rest = text.substr(4);
  // Splits at the last '#', so the path may contain one itself: "ref:A#1/B#Camera" gives the path
  // "A#1/B" and the type "Camera".
  size_t hash = rest.rfind('#');
  if (hash == std::string::npos) {
    path = rest;
    // Cleared so that a caller reusing the string does not see the type of an earlier text; empty
    // means none was given.
    type.clear();
  } else {
    path = rest.substr(0, hash);
    type = rest.substr(hash + 1);
  }
  return true;
}
