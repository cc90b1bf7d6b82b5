#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/json/FieldJson.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace {
enum class JtMode { Idle, Busy, Broken };

struct JtPart {
  REFLECT_RECORD(JtPart)
  int count = 0;
  std::string label;
};

struct JtRecord {
  REFLECT_RECORD(JtRecord)
  std::vector<std::string> productItems;
  std::vector<int> counts;
  std::vector<float> weights;
  std::vector<JtPart> parts;
  Vec3 position;
  Color tint;
  JtMode mode = JtMode::Idle;
  int level = 4;
  float speed = 1.5f;
  bool on = false;
  std::string title = "default";
};

// The shape of a saved container: one member holding the definition names.
struct JtContainerSave {
  REFLECT_RECORD(JtContainerSave)
  std::vector<std::string> productItems;
};

struct LogCapture {
  LogCapture() {
    id = Log::AddListener([this](LogLevel l, const std::string& m) {
      if (l >= LogLevel::Warning) lines.push_back(m);
    });
  }
  ~LogCapture() { Log::RemoveListener(id); }
  int id;
  std::vector<std::string> lines;
};
}  // namespace

template <>
struct EnumNames<JtMode> {
  static std::vector<std::string> names() { return {"Idle", "Busy", "Broken"}; }
};

REGISTER_RECORD(JtPart) {
  t.Field("count", &JtPart::count);
  t.Field("label", &JtPart::label);
}
REGISTER_RECORD(JtRecord) {
  t.Field("productItems", &JtRecord::productItems);
  t.Field("counts", &JtRecord::counts);
  t.Field("weights", &JtRecord::weights);
  t.Field("parts", &JtRecord::parts);
  t.Field("position", &JtRecord::position);
  t.Field("tint", &JtRecord::tint);
  t.Field("mode", &JtRecord::mode);
  t.Field("level", &JtRecord::level);
  t.Field("speed", &JtRecord::speed);
  t.Field("on", &JtRecord::on);
  t.Field("title", &JtRecord::title);
}
REGISTER_RECORD(JtContainerSave) { t.Field("productItems", &JtContainerSave::productItems); }

TEST(JsonParse, AllowsCommentsAndReportsLineAndColumnWithoutThrowing) {
  auto ok = ParseJson("// header\n{ \"a\": 1, /* inline */ \"b\": [1, 2] // tail\n}");
  ASSERT_TRUE(ok);
  EXPECT_EQ((*ok)["a"], 1);
  EXPECT_EQ((*ok)["b"].size(), 2u);

  std::string err;
  EXPECT_FALSE(ParseJson("{\n  \"a\": 1,\n  \"b\": ]\n}", &err));
  EXPECT_EQ(err.rfind("line 3, column", 0), 0u) << err;
  EXPECT_FALSE(ParseJson("", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(ParseJsonFile("/nonexistent/dir/file.json", &err));
  EXPECT_EQ(err, "cannot read /nonexistent/dir/file.json");
}

// Lists longer than the limit and objects with more members are refused while parsing; each counts its own.
TEST(JsonParse, RefusesListsLongerThanTheLimit) {
  auto list = [](size_t n, const std::string& item) {
    std::string s = "[";
    for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + item;
    return s + "]";
  };
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      // The outer list holds the limit's number of elements; the inner list's own do not add to it.
      {"at the limit", "[" + list(kMaxJsonArrayElements - 1, "0") + ", [1, 2]]", true},
      {"past the limit, inside a short list", "[[], " + list(kMaxJsonArrayElements + 1, "{}") + "]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    EXPECT_EQ(ParseJson(c.text, &err).has_value(), c.ok);
    EXPECT_EQ(err, c.ok ? "" : "a list of more than 1000000 elements");
  }
  // Objects by their members, each its own; a list's elements inside an object are the list's.
  auto object = [](size_t n) {
    std::string s = "{";
    for (size_t i = 0; i < n; ++i) s += (i ? ",\"" : "\"") + std::to_string(i) + "\": [1, 2]";
    return s + "}";
  };
  std::string err;
  EXPECT_TRUE(ParseJson(object(kMaxJsonObjectMembers)));
  EXPECT_TRUE(ParseJson("[" + object(kMaxJsonObjectMembers) + "," + object(kMaxJsonObjectMembers) + "]"));
  EXPECT_FALSE(ParseJson("[" + object(kMaxJsonObjectMembers + 1) + "]", &err));
  EXPECT_EQ(err, "an object of more than 1000 members");
}

// Files are read up to 16 MB and no further: a larger file is refused by its size without being read, a device
// that never ends by what was read from it.
TEST(JsonParse, FilesLargerThanTheLimitAreRefused) {
  char tmpl[] = "/tmp/crudeworks-json-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  auto sized = [&](const std::string& name, size_t size) {
    std::string path = dir + "/" + name;
    std::ofstream(path) << "[]";
    std::filesystem::resize_file(path, size);  // sparse: no 16 MB written
    return path;
  };
  struct Case {
    std::string path;
    bool ok;
    std::string error;
  };
  const Case cases[] = {
      {sized("small.json", 2), true, ""},
      {sized("at-limit.json", kMaxInputFileBytes), true, ""},
      {sized("past-limit.json", kMaxInputFileBytes + 1), false, dir + "/past-limit.json is larger than 16 MB"},
      {"/dev/zero", false, "/dev/zero is larger than 16 MB"},
      {dir, false, "cannot read " + dir + ": it is a folder"},
      {dir + "/none.json", false, "cannot read " + dir + "/none.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text, err;
    EXPECT_EQ(ReadTextFile(c.path, text, &err), c.ok);
    EXPECT_EQ(err, c.error);
    if (c.ok) {
      EXPECT_EQ(text.size(), std::filesystem::file_size(c.path));
    } else {
      EXPECT_TRUE(text.empty());
      EXPECT_FALSE(ParseJsonFile(c.path, &err));
      EXPECT_EQ(err, c.error);
    }
  }
  std::filesystem::remove_all(dir);
}

// Values that deep crash a dump or a copy (each level is a stack frame); the limit is checked while parsing.
TEST(JsonParse, RefusesTextsNestedDeeperThanTheLimit) {
  auto nested = [](int depth, const char* open, const char* close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  auto atLimit = ParseJson(nested(kMaxJsonDepth, "[", "]"));
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(atLimit->dump().size(), 2u * kMaxJsonDepth);
  std::string err;
  EXPECT_FALSE(ParseJson(nested(kMaxJsonDepth + 1, "[", "]"), &err));
  EXPECT_EQ(err, "nested deeper than 256 levels");
  // A million levels of objects, unclosed: refused quickly, without recursion.
  EXPECT_FALSE(ParseJson(nested(1000000, "{\"a\":", ""), &err));
  EXPECT_EQ(err, "nested deeper than 256 levels");
  // Siblings do not add up: many shallow values are fine.
  std::string siblings = "[";
  for (int i = 0; i < 10000; ++i) siblings += i ? ",[[]]" : "[[]]";
  EXPECT_TRUE(ParseJson(siblings + "]"));
}

TEST(JsonValues, VectorsColoursAndQuaternionsReadBothFormsAndRejectBadShapes) {
  struct Case {
    const char* text;
    bool ok;
    Vec3 expect;
  };
  const Case vec3Cases[] = {
      {"[1, 2, 3]", true, {1, 2, 3}},
      {"{\"x\": 1, \"y\": 2.5, \"z\": -3}", true, {1, 2.5f, -3}},
      {"[1, 2]", false, {}},
      {"[1, 2, 3, 4]", false, {}},
      {"{\"x\": 1, \"y\": 2}", false, {}},
      {"[1, \"2\", 3]", false, {}},
      {"\"1,2,3\"", false, {}},
  };
  for (const Case& c : vec3Cases) {
    Vec3 v{9, 9, 9};
    EXPECT_EQ(ReadVec3(*ParseJson(c.text), v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.expect : Vec3(9, 9, 9)) << c.text;  // untouched on failure
  }

  struct ColorCase {
    const char* text;
    bool ok;
    Color expect;
  };
  const ColorCase colorCases[] = {
      {"\"#ff0080\"", true, {1, 0, 128 / 255.0f, 1}},
      {"\"#00ff0080\"", true, {0, 1, 0, 128 / 255.0f}},
      {"[0.5, 0.25, 1]", true, {0.5f, 0.25f, 1, 1}},
      {"[0.5, 0.25, 1, 0.5]", true, {0.5f, 0.25f, 1, 0.5f}},
      {"{\"r\": 1, \"g\": 0, \"b\": 0}", true, {1, 0, 0, 1}},
      {"\"#ff00\"", false, {}},
      {"\"#gg0000\"", false, {}},
      {"\"ff0000\"", false, {}},
  };
  for (const ColorCase& c : colorCases) {
    Color col{0.1f, 0.1f, 0.1f, 0.1f};
    EXPECT_EQ(ReadColor(*ParseJson(c.text), col), c.ok) << c.text;
    if (c.ok) {
      EXPECT_FLOAT_EQ(col.r, c.expect.r) << c.text;
      EXPECT_FLOAT_EQ(col.g, c.expect.g) << c.text;
      EXPECT_FLOAT_EQ(col.b, c.expect.b) << c.text;
      EXPECT_FLOAT_EQ(col.a, c.expect.a) << c.text;
    } else {
      EXPECT_EQ(col, Color(0.1f, 0.1f, 0.1f, 0.1f)) << c.text;
    }
  }

  // Three numbers are Euler degrees; four (or an object with "w") the quaternion itself.
  Quat q;
  ASSERT_TRUE(ReadQuat(*ParseJson("[0, 90, 0]"), q));
  Vec3 f = q * Vec3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
  Quat r = Quat::Euler(10, 20, 30);
  ASSERT_TRUE(ReadQuat(ToJson(r), q));
  EXPECT_NEAR(Quat::Angle(q, r), 0, 1e-3);
  ASSERT_TRUE(ReadQuat(EulerToJson(r), q));
  EXPECT_NEAR(Quat::Angle(q, r), 0, 1e-2);
  // Four zeros (or numbers too large to square) are no rotation: refused, the value left as it was.
  for (const char* text : {"[0, 0, 0, 0]", "{\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 0}", "[1e30, 0, 0, 1e30]"}) {
    Quat kept = r;
    EXPECT_FALSE(ReadQuat(*ParseJson(text), kept)) << text;
    EXPECT_EQ(kept, r) << text;
  }
}

TEST(JsonValues, FloatsAreWrittenInTheirShortestForm) {
  EXPECT_EQ(JsonFloat(1.1f).dump(), "1.1");
  EXPECT_EQ(JsonFloat(3.0f).dump(), "3.0");
  EXPECT_EQ(ToJson(Vec3{1, 2.5f, -0.1f}).dump(), R"({"x":1.0,"y":2.5,"z":-0.1})");
}

TEST(JsonRecords, RoundTripWritesSerialiserStyleAndReadsBack) {
  JtRecord r;
  r.productItems = {"Barrel", "Barrel", "Tire"};
  r.counts = {3, -1};
  r.weights = {0.5f, 1.25f};
  r.parts = {{2, "left"}, {0, "right"}};
  r.position = {1, 2, 3};
  r.tint = {1, 0, 0, 0.5f};
  r.mode = JtMode::Busy;
  r.level = 7;
  r.speed = 0.1f;
  r.on = true;
  r.title = "Pump";
  std::string text = RecordToJsonText(r);
  EXPECT_EQ(text,
            R"({"productItems":["Barrel","Barrel","Tire"],"counts":[3,-1],"weights":[0.5,1.25],)"
            R"("parts":[{"count":2,"label":"left"},{"count":0,"label":"right"}],)"
            R"("position":{"x":1.0,"y":2.0,"z":3.0},"tint":{"r":1.0,"g":0.0,"b":0.0,"a":0.5},)"
            R"("mode":"Busy","level":7,"speed":0.1,"on":true,"title":"Pump"})");

  JtRecord back;
  std::string err;
  ASSERT_TRUE(RecordFromJsonText(back, text, &err)) << err;
  EXPECT_EQ(back.productItems, r.productItems);
  EXPECT_EQ(back.counts, r.counts);
  EXPECT_EQ(back.weights, r.weights);
  ASSERT_EQ(back.parts.size(), 2u);
  EXPECT_EQ(back.parts[0].count, 2);
  EXPECT_EQ(back.parts[1].label, "right");
  EXPECT_EQ(back.position, r.position);
  EXPECT_EQ(back.tint, r.tint);
  EXPECT_EQ(back.mode, JtMode::Busy);
  EXPECT_EQ(back.level, 7);
  EXPECT_EQ(back.speed, 0.1f);
  EXPECT_TRUE(back.on);
  EXPECT_EQ(back.title, "Pump");

  JtContainerSave save;
  save.productItems = {"Barrel", "Barrel"};
  EXPECT_EQ(RecordToJsonText(save), R"({"productItems":["Barrel","Barrel"]})");
  JtContainerSave empty;
  ASSERT_TRUE(RecordFromJsonText(empty, "{}"));
  EXPECT_TRUE(empty.productItems.empty());
}

TEST(JsonRecords, BadValuesAreSkippedWithAWarningAndTheRestIsRead) {
  LogCapture log;
  JtRecord r;
  std::string err;
  // Vectors may be arrays too; "level" is a string, "mode" names no value, "counts[1]" is not integral,
  // "parts[0].count" overflows an int; everything else must still arrive.
  bool ok = RecordFromJsonText(r,
                               R"({"position": [4, 5, 6], "level": "high", "mode": "Flying", "counts": [1, 2.5, 3],
                                   "parts": [{"count": 99999999999, "label": "x"}], "speed": 2, "on": 1,
                                   "extra": "ignored"})",
                               &err);
  EXPECT_FALSE(ok);
  EXPECT_EQ(r.position, Vec3(4, 5, 6));
  EXPECT_EQ(r.level, 4);  // default kept
  EXPECT_EQ(r.mode, JtMode::Idle);
  EXPECT_EQ(r.counts, (std::vector<int>{1, 0, 3}));
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.parts[0].count, 0);
  EXPECT_EQ(r.parts[0].label, "x");
  EXPECT_EQ(r.speed, 2.0f);
  EXPECT_TRUE(r.on);
  EXPECT_EQ(r.title, "default");  // missing: default kept
  for (const char* what : {"field 'level': expected an integer, got string \"high\"", "field 'mode': unknown value \"Flying\"",
                           "field 'counts[1]'", "field 'parts[0].count'"}) {
    EXPECT_NE(err.find(what), std::string::npos) << what << " in " << err;
  }
  EXPECT_EQ(err.find("extra"), std::string::npos);  // unknown members of saved records are not faults
  EXPECT_EQ(log.lines.size(), 4u);
  EXPECT_NE(log.lines[0].find("[JSON] JtRecord: "), std::string::npos) << log.lines[0];

  // Enums also read from their integer; a text that is not JSON or not an object changes nothing.
  JtRecord e;
  ASSERT_TRUE(RecordFromJsonText(e, R"({"mode": 2})"));
  EXPECT_EQ(e.mode, JtMode::Broken);
  JtRecord untouched;
  EXPECT_FALSE(RecordFromJsonText(untouched, "[1, 2]", &err));
  EXPECT_FALSE(RecordFromJsonText(untouched, "{\"level\": ", &err));
  EXPECT_NE(err.find("line 1"), std::string::npos) << err;
  EXPECT_EQ(untouched.level, 4);
}

TEST(JsonRecords, NumbersBeyondTheirFieldAreSkippedAndOddTextsStillWrite) {
  // The text, then the speed and mode read from it (the defaults 1.5 and Idle where it was skipped); only the
  // case whose speed arrives reads without a problem.
  const std::tuple<const char*, float, JtMode> cases[] = {
      {R"({"speed": 1e39})", 1.5f, JtMode::Idle},  // would be an infinity
      {R"({"speed": -1e300})", 1.5f, JtMode::Idle},
      {R"({"speed": 3.4028234e38})", 3.4028234e38f, JtMode::Idle},  // the largest float itself
      {R"({"mode": 3})", 1.5f, JtMode::Idle},                       // three names: 0 to 2
      {R"({"mode": -1})", 1.5f, JtMode::Idle},
      {R"({"mode": 2, "speed": 1e39})", 1.5f, JtMode::Broken},  // the good value still arrives
  };
  for (const auto& [text, speed, mode] : cases) {
    const bool ok = speed != 1.5f;
    SCOPED_TRACE(text);
    LogCapture log;
    JtRecord r;
    EXPECT_EQ(RecordFromJsonText(r, text), ok);
    EXPECT_EQ(r.speed, speed);
    EXPECT_EQ(r.mode, mode);
    EXPECT_EQ(log.lines.size(), ok ? 0u : 1u);
  }

  // A string that is not UTF-8 (a damaged save, say) is written with a replacement, never thrown.
  JtRecord bad;
  bad.title = "Pump\xff";
  std::string text;
  EXPECT_NO_THROW(text = RecordToJsonText(bad));
  EXPECT_NE(text.find("\"title\":\"Pump\xef\xbf\xbd\""), std::string::npos) << text;
}

// Text of a damaged save: well-formed UTF-8 passes unchanged, each byte outside a well-formed sequence is shown
// as \xNN, and what comes out always dumps.
TEST(Json, InvalidUtf8IsShownEscapedAndAlwaysDumps) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"Pump_1", "Pump_1"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xa2", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xa2"},  // 2, 3 and 4 bytes
      {"Pump\xff", "Pump\\xff"},
      {"\x80\xbf", "\\x80\\xbf"},                      // continuation bytes alone
      {"ab\xc3", "ab\\xc3"},                           // cut short at the end
      {"\xc3(", "\\xc3("},                             // a lead byte without its continuation
      {"\xc0\xaf", "\\xc0\\xaf"},                      // overlong '/'
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},             // overlong, three bytes
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},             // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},    // beyond U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is text too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::string shown = EscapeInvalidUtf8(c.text);
    EXPECT_EQ(shown, c.shown);
    Json j;
    j[shown] = shown;
    EXPECT_NO_THROW((void)j.dump());
  }
}
