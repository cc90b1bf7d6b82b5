#pragma once
// JSON as the engine uses it: nlohmann's ordered_json (members keep the order they were written in, so
// saved records and dumps read like their classes), comments allowed in every file, and nothing thrown to
// callers: parsing returns an empty optional and a message with line and column.
//
// Vectors, quaternions and colours are written as objects ({"x":1.0,"y":2.0,"z":3.0}, the serialiser style
// of saved records) and read from objects or arrays ([x, y, z]), which is what hand-written files use.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "platform/math/Math.h"

using Json = nlohmann::ordered_json;

// Arrays and objects nest at most this deep in any parsed text. Hand-written files stay far below it (the level
// nests about 10 deep); a deeper text is refused at parse time, because copying, dumping and walking a value
// recurse once per level and a pathological file would overflow the stack.
inline constexpr int kMaxJsonDepth = 256;

// An array holds at most this many elements in any parsed text. The level's longest list has a few hundred; a
// longer one is refused at parse time rather than built and then walked element by element (a scene that is one
// list of millions of numbers would report each of them).
inline constexpr size_t kMaxJsonArrayElements = 1'000'000;
// An object holds at most this many members. The level's largest has about 20; members are kept in file order,
// so each one added is looked up among those before it, and a file of huge objects would take hours to read.
inline constexpr size_t kMaxJsonObjectMembers = 1'000;

// Every file the game reads (levels, templates, product definitions, scenarios, settings, remote configuration)
// is refused above this size; the level is well under 1 MB. A device or a pipe is read up to the limit and no
// further, so `--scene /dev/zero` is refused instead of filling memory.
inline constexpr size_t kMaxInputFileBytes = 16u << 20;

// Parses text; comments (// and /* */) are allowed. On failure: nullopt and, when `error` is given,
// "line L, column C: what went wrong" (or "nested deeper than 256 levels", "a list of more than 1000000
// elements", "an object of more than 1000 members").
std::optional<Json> ParseJson(const std::string& text, std::string* error = nullptr);
// Reads and parses a file; a file that cannot be read or is too large is an error too (see ReadTextFile).
std::optional<Json> ParseJsonFile(const std::string& path, std::string* error = nullptr);
// Reads a whole file of at most kMaxInputFileBytes. False, with "cannot read PATH" or "PATH is larger than 16 MB"
// in `error` when given.
bool ReadTextFile(const std::string& path, std::string& out, std::string* error = nullptr);

// Text made safe to put in a JSON value or key: well-formed UTF-8 passes unchanged, every byte that is not part of
// a well-formed sequence (a damaged save, a truncated name) is written as the four characters \xNN. nlohmann's
// dump throws on such bytes; anything that dumps text it did not write itself goes through this first.
std::string EscapeInvalidUtf8(const std::string& text);

// A float as its shortest decimal form (1.1f is written 1.1, not 1.100000023841858).
Json JsonFloat(float v);
// "number", "string", "array", ... for messages.
std::string JsonKindName(const Json& v);

Json ToJson(const Vec2& v);
Json ToJson(const Vec3& v);
Json ToJson(const Quat& q);   // {"x","y","z","w"}
Json ToJson(const Color& c);  // {"r","g","b","a"}
// Euler angles in degrees as an {"x","y","z"} object (scene files and dumps).
Json EulerToJson(const Quat& q);

// Readers leave `out` unchanged and return false when the value has the wrong shape.
bool ReadFloat(const Json& v, float& out);  // any number within the float range
bool ReadInt(const Json& v, int& out);      // an integer, or a float with an integral value, in range
bool ReadVec2(const Json& v, Vec2& out);    // [x, y] or {"x","y"}
bool ReadVec3(const Json& v, Vec3& out);    // [x, y, z] or {"x","y","z"}
// [x, y, z] or {"x","y","z"}: Euler degrees; [x, y, z, w] or {"x","y","z","w"}: the quaternion itself (normalised;
// one of length 0 is refused).
bool ReadQuat(const Json& v, Quat& out);
// [r, g, b], [r, g, b, a], {"r","g","b"[,"a"]} (0..1), or "#rrggbb" / "#rrggbbaa".
bool ReadColor(const Json& v, Color& out);
