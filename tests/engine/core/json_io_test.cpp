/*
 * Checks how JSON text becomes records and records become text, using one record that mixes
 * numbers, an enum, nested records, a map, an optional and a bit vector. Reading yields a value
 * together with an error, so the tests look at both: a wrong member sets the error while the rest
 * of the value is still filled in. The field lists beside the structs drive both directions, which
 * is why the round trip compares text with text.
 */
#include "engine/core/json_io.hpp"

#include <gtest/gtest.h>

namespace demo {
// The gap between the values shows that an enum travels as its number and not as its position:
// Tall is written as 2.
enum class Shape { Small = 0, Tall = 2 };
struct Cell {
  int x = 0;
  int y = 0;
};
ENGINE_JSON_RECORD(Cell, x, y)

struct Level {
  int id;  // no initialiser: still zero when missing
  std::string name;
  float speed = 0;
  int lives = 3;  // a member's own initialiser survives a missing member
  bool locked = false;
  Shape shape = Shape::Small;
  std::vector<Cell> cells;
  std::map<std::string, int> counts;
  std::optional<std::string> note;
  std::int8_t tiny = 0;
  std::vector<bool> flags;
};
// Has to be kept in step with the struct, since a member missing from this list is neither read
// nor written.
ENGINE_JSON_RECORD(Level, id, name, speed, lives, locked, shape, cells, counts, note, tiny, flags)

// A mapping by hand, where the JSON name differs from the member.
struct Renamed {
  int value = 0;
};
// Found through the argument's namespace, so it must stay in the same namespace as Renamed. This
// one function serves both reading and writing.
void jsonFields(engine::JsonIo& io, Renamed& r) { io.field("Value", r.value); }
}  // namespace demo

TEST(JsonIo, MissingAndNullMembersReadAsZeroValues) {
  auto r = engine::parseJson<demo::Level>(R"({"name": null, "cells": [{}, {"y": 4}]})");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.value.id, 0);
  EXPECT_EQ(r.value.name, "");
  EXPECT_EQ(r.value.lives, 3);
  EXPECT_FALSE(r.value.note.has_value());
  ASSERT_EQ(r.value.cells.size(), 2u);
  EXPECT_EQ(r.value.cells[0].x, 0);
  EXPECT_EQ(r.value.cells[1].y, 4);
}

TEST(JsonIo, WrongTypesGiveAClearErrorNamingTheMember) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Paths count array elements from 0 and use the key for map entries, as in cells[1].x and
  // counts.b. 300 is a proper integer but does not fit eight bits, so its message gives the range;
  // 1e300 has no fraction and is still no integer that fits.
  const Case cases[] = {
      {R"({"id": "7"})", "member 'id': expected integer, got string"},
      {R"({"id": 2.5})", "member 'id': expected integer, got number 2.5"},
      {R"({"tiny": 300})", "member 'tiny': expected integer from -128 to 127, got integer 300"},
      {R"({"locked": 1})", "member 'locked': expected boolean, got integer 1"},
      {R"({"cells": [{"x": 1}, {"x": true}]})", "member 'cells[1].x': expected integer, got boolean"},
      {R"({"cells": {"x": 1}})", "member 'cells': expected array, got object"},
      {R"({"counts": {"a": 1, "b": []}})", "member 'counts.b': expected integer, got array"},
      {R"({"id": 1e300})", "member 'id': expected integer, got number 1e+300"},
      {R"([1, 2])", "member '(top level)': expected object, got array"},
      {R"({"speed": "fast"})", "member 'speed': expected number, got string"},
  };
  for (const Case& c : cases) {
    auto r = engine::parseJson<demo::Level>(c.text);
    EXPECT_FALSE(r) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
  // The other members still read, and the bad one is zero.
  auto r = engine::parseJson<demo::Level>(R"({"id": "x", "name": "n", "lives": 5})");
  EXPECT_EQ(r.value.id, 0);
  EXPECT_EQ(r.value.name, "n");
  EXPECT_EQ(r.value.lives, 5);
}

// These fail as text, before any member is looked at, so the message speaks of invalid JSON and
// names no member.
TEST(JsonIo, InvalidTextIsAnErrorNotAnException) {
  for (const char* text : {"", "{", "{\"id\": }", "[1,,]", "\xff\xfe", "nul"}) {
    auto r = engine::parseJson<demo::Level>(text);
    EXPECT_FALSE(r) << text;
    EXPECT_NE(r.error.find("invalid JSON"), std::string::npos) << r.error;
  }
}

TEST(JsonIo, DeepNestingIsRefusedBeforeItCanExhaustTheStack) {
  // A parser that calls itself for each bracket would need a million stack frames here, so the
  // depth has to be limited before or during parsing.
  std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  auto r = engine::parseJson<demo::Level>(R"({"cells": )" + deep + "}");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("nested deeper than 256"), std::string::npos) << r.error;
  // Brackets inside strings do not count, and a reasonable depth is fine.
  std::string ok = std::string(200, '[') + R"("[[[[\"{{{{")" + std::string(200, ']');
  EXPECT_TRUE(engine::parseJsonText(ok).has_value());
}

TEST(JsonIo, RoundTripKeepsEveryMemberAndWritesFloatsShort) {
  // The braces matter: id has no initialiser and would otherwise hold an indeterminate value.
  demo::Level in{};
  in.id = 12;
  in.name = "横刀立马";
  in.speed = 0.1f;
  in.lives = 1;
  in.locked = true;
  in.shape = demo::Shape::Tall;
  in.cells = {{1, 2}, {3, 4}};
  in.counts = {{"a", 1}};
  in.note = "n";
  // An eight-bit integer is a character type in C++; it has to be written as the number -5, not as
  // a character.
  in.tiny = -5;
  in.flags = {true, false, true};
  std::string text = engine::toJsonText(in);
  // 0.1f widened to double is about 0.100000001490116; the short form 0.1 still reads back as the
  // same float.
  EXPECT_NE(text.find("\"speed\":0.1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"shape\":2"), std::string::npos) << text;
  auto out = engine::parseJson<demo::Level>(text);
  ASSERT_TRUE(out) << out.error;
  // Level has no comparison operator, so equal text stands in for equal members; the checks after
  // it look at some values directly.
  EXPECT_EQ(engine::toJsonText(out.value), text);
  EXPECT_EQ(out.value.speed, 0.1f);
  EXPECT_EQ(out.value.cells[1].x, 3);
  EXPECT_EQ(out.value.note, "n");
  EXPECT_EQ(out.value.flags, (std::vector<bool>{true, false, true}));

  in.note.reset();  // an empty optional is left out
  EXPECT_EQ(engine::toJson(in).count("note"), 0u);
  EXPECT_EQ(engine::toJsonText(demo::Renamed{5}), R"({"Value":5})");
  // 4.0 has no fraction and is accepted for an int, whereas 2.5 is refused above.
  EXPECT_EQ(engine::parseJson<demo::Renamed>(R"({"Value": 4.0})").value.value, 4);
}

// The byte 0xFF never occurs in UTF-8; it is replaced by EF BF BD, the encoding of U+FFFD, so the
// output stays valid text.
TEST(JsonIo, InvalidUtf8IsReplacedWhenWriting) {
  engine::Json j = {{"s", std::string("a\xff")}};
  EXPECT_EQ(engine::dumpJson(j), "{\"s\":\"a\xEF\xBF\xBD\"}");
}
