#include "platform/json/Json.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace {
// Line and column of a byte offset (1-based), for parse errors.
std::string Where(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return fmt::format("line {}, column {}", line, col);
}

const Json* Member(const Json& o, const char* key) {
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

// Reads n floats from an array of exactly n numbers or from an object's named members (all required).
bool ReadFloats(const Json& v, const char* const* keys, size_t n, float* out, size_t required) {
  float tmp[4] = {};
  if (v.is_array()) {
    if (v.size() < required || v.size() > n) return false;
    for (size_t i = 0; i < v.size(); ++i)
      if (!ReadFloat(v[i], tmp[i])) return false;
    for (size_t i = 0; i < v.size(); ++i) out[i] = tmp[i];
    return true;
  }
  if (v.is_object()) {
    for (size_t i = 0; i < n; ++i) {
      const Json* m = Member(v, keys[i]);
      if (!m) {
        if (i < required) return false;
        tmp[i] = out[i];
        continue;
      }
      if (!ReadFloat(*m, tmp[i])) return false;
    }
    for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

namespace {
// nlohmann's DOM builder with a depth limit: parsing itself is iterative, but the value it builds is not safe
// to copy or dump past a few thousand levels.
// The same builder also counts the elements of every open array and the members of every open object.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  explicit DepthLimitedBuilder(Json& root) : json_sax_dom_parser(root, true) {}
  bool null() { return Element() && Base::null(); }
  bool boolean(bool v) { return Element() && Base::boolean(v); }
  bool number_integer(Json::number_integer_t v) { return Element() && Base::number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Element() && Base::number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return Element() && Base::number_float(v, s); }
  bool string(Json::string_t& v) { return Element() && Base::string(v); }
  bool binary(Json::binary_t& v) { return Element() && Base::binary(v); }
  bool key(Json::string_t& k) {
    if (++open_.back().count > kMaxJsonObjectMembers) {
      tooManyMembers = true;
      return false;
    }
    return Base::key(k);
  }
  bool start_object(std::size_t n) {
    if (!Element() || !Enter()) return false;
    open_.push_back({false, 0});
    return Base::start_object(n);
  }
  bool start_array(std::size_t n) {
    if (!Element() || !Enter()) return false;
    open_.push_back({true, 0});
    return Base::start_array(n);
  }
  bool end_object() {
    --depth_;
    open_.pop_back();
    return Base::end_object();
  }
  bool end_array() {
    --depth_;
    open_.pop_back();
    return Base::end_array();
  }
  bool tooDeep = false;
  bool tooLong = false;
  bool tooManyMembers = false;

 private:
  struct Open {
    bool list;
    size_t count;  // elements or members so far
  };
  bool Enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep = true;
    return false;
  }
  // One more value inside the innermost open list (a member's value is counted by its key).
  bool Element() {
    if (open_.empty() || !open_.back().list || ++open_.back().count <= kMaxJsonArrayElements) return true;
    tooLong = true;
    return false;
  }
  int depth_ = 0;
  std::vector<Open> open_;
};
}  // namespace

std::optional<Json> ParseJson(const std::string& text, std::string* error) {
  try {
    Json root;
    DepthLimitedBuilder builder(root);
    if (Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true))
      return root;
    if (error) {
      if (builder.tooDeep)
        *error = fmt::format("nested deeper than {} levels", kMaxJsonDepth);
      else if (builder.tooLong)
        *error = fmt::format("a list of more than {} elements", kMaxJsonArrayElements);
      else if (builder.tooManyMembers)
        *error = fmt::format("an object of more than {} members", kMaxJsonObjectMembers);
      else
        *error = "not valid JSON";
    }
    return std::nullopt;
  } catch (const Json::parse_error& e) {
    if (error) {
      // nlohmann's text is "[json.exception.parse_error.101] parse error at line L, column C: ..."
      // The text it quotes may hold the bytes that broke it; they are shown escaped.
      std::string what = EscapeInvalidUtf8(e.what());
      size_t at = what.find("line ");
      *error = at != std::string::npos ? what.substr(at) : Where(text, e.byte) + ": " + what;
    }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

bool ReadTextFile(const std::string& path, std::string& out, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  auto tooLarge = [&] { return fail(fmt::format("{} is larger than {} MB", path, kMaxInputFileBytes >> 20)); };
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return fail("cannot read " + path + ": it is a folder");
  // A regular file says its size up front; anything else is read in pieces until the limit.
  if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > kMaxInputFileBytes && !ec)
    return tooLarge();
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read " + path);
  std::string text;
  char chunk[1 << 16];
  while (in) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxInputFileBytes) return tooLarge();
  }
  if (in.bad()) return fail("cannot read " + path);
  out = std::move(text);
  return true;
}

std::optional<Json> ParseJsonFile(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadTextFile(path, text, error)) return std::nullopt;
  return ParseJson(text, error);
}

namespace {
// Length of the well-formed UTF-8 sequence at text[i], or 0 when the byte there does not start one.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
  auto at = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0x100u; };
  auto tail = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(k) >= lo && at(k) <= hi; };
  unsigned c = at(0);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // E0 must not be overlong, ED must not be a surrogate.
    bool second = c == 0xE0 ? tail(1, 0xA0) : c == 0xED ? tail(1, 0x80, 0x9F) : tail(1);
    return second && tail(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // F0 must not be overlong, F4 must stay at or below U+10FFFF.
    bool second = c == 0xF0 ? tail(1, 0x90) : c == 0xF4 ? tail(1, 0x80, 0x8F) : tail(1);
    return second && tail(2) && tail(3) ? 4 : 0;
  }
  return 0;
}
}  // namespace

std::string EscapeInvalidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[i]));
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

Json JsonFloat(float v) {
  if (!std::isfinite(v)) return Json(static_cast<double>(v));  // written as null
  // fmt prints the shortest text that reads back as the same float; as a double it dumps the same way.
  std::string s = fmt::format("{}", v);
  return Json(std::strtod(s.c_str(), nullptr));
}

std::string JsonKindName(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "bool";
  if (v.is_number()) return "number " + v.dump();
  if (v.is_string()) return "string \"" + v.get_ref<const std::string&>() + "\"";
  if (v.is_array()) return "array";
  if (v.is_object()) return "object";
  return "value";
}

Json ToJson(const Vec2& v) {
  Json j = Json::object();
  j["x"] = JsonFloat(v.x);
  j["y"] = JsonFloat(v.y);
  return j;
}

Json ToJson(const Vec3& v) {
  Json j = Json::object();
  j["x"] = JsonFloat(v.x);
  j["y"] = JsonFloat(v.y);
  j["z"] = JsonFloat(v.z);
  return j;
}

Json ToJson(const Quat& q) {
  Json j = Json::object();
  j["x"] = JsonFloat(q.x);
  j["y"] = JsonFloat(q.y);
  j["z"] = JsonFloat(q.z);
  j["w"] = JsonFloat(q.w);
  return j;
}

Json ToJson(const Color& c) {
  Json j = Json::object();
  j["r"] = JsonFloat(c.r);
  j["g"] = JsonFloat(c.g);
  j["b"] = JsonFloat(c.b);
  j["a"] = JsonFloat(c.a);
  return j;
}

Json EulerToJson(const Quat& q) { return ToJson(q.eulerAngles()); }

bool ReadFloat(const Json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // The smallest double that rounds to a float infinity (FLT_MAX plus half a step): a number that large in a
  // file is a typo, not a speed. Infinities of copied live values pass as they are.
  constexpr double kFloatOverflow = 0x1.ffffffp+127;
  if (std::isfinite(d) && std::fabs(d) >= kFloatOverflow) return false;
  out = static_cast<float>(d);
  return true;
}

bool ReadInt(const Json& v, int& out) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
      out = static_cast<int>(u);
      return true;
    }
    auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
      return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

bool ReadVec2(const Json& v, Vec2& out) {
  static const char* const keys[] = {"x", "y"};
  float f[2] = {out.x, out.y};
  if (!ReadFloats(v, keys, 2, f, 2)) return false;
  out = {f[0], f[1]};
  return true;
}

bool ReadVec3(const Json& v, Vec3& out) {
  static const char* const keys[] = {"x", "y", "z"};
  float f[3] = {out.x, out.y, out.z};
  if (!ReadFloats(v, keys, 3, f, 3)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool ReadQuat(const Json& v, Quat& out) {
  bool quaternion = (v.is_array() && v.size() == 4) || (v.is_object() && v.contains("w"));
  if (quaternion) {
    static const char* const keys[] = {"x", "y", "z", "w"};
    float f[4] = {};
    if (!ReadFloats(v, keys, 4, f, 4)) return false;
    // No rotation has length 0 (or one too large to measure): that is a broken value, not the identity.
    float lengthSq = f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3];
    if (!(lengthSq > 1e-16f) || !std::isfinite(lengthSq)) return false;
    out = Quat{f[0], f[1], f[2], f[3]}.normalized();
    return true;
  }
  Vec3 e;
  if (!ReadVec3(v, e)) return false;
  out = Quat::Euler(e);
  return true;
}

bool ReadColor(const Json& v, Color& out) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) return false;
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  static const char* const keys[] = {"r", "g", "b", "a"};
  float f[4] = {out.r, out.g, out.b, 1.0f};
  if (!ReadFloats(v, keys, 4, f, 3)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}
