#include "engine/core/json_io.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace json_detail {

const char* typeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "object";
    case Json::value_t::array: return "array";
    case Json::value_t::string: return "string";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer";
    case Json::value_t::number_float: return "number";
    case Json::value_t::binary: return "binary";
    case Json::value_t::discarded: return "discarded";
  }
  return "unknown";
}

std::string ReadContext::pathText() const {
  std::string p;
  for (const PathPart& part : path) {
    if (part.isIndex) {
      p += '[';
      p += std::to_string(part.index);
      p += ']';
    } else {
      if (!p.empty()) p += '.';
      p += part.name;
    }
  }
  return p.empty() ? std::string("(top level)") : p;
}

void ReadContext::fail(const std::string& expected, const Json& got) {
  if (!error.empty()) return;  // the first error is the useful one
  // Appended piece by piece: chained operator+ trips a false -Wrestrict in g++ 12 at -O3.
  error = "member '";
  error += pathText();
  error += "': expected ";
  error += expected;
  error += ", got ";
  error += typeName(got);
  if (got.is_number()) {
    error += ' ';
    error += got.dump();
  }
}

bool readInteger(const Json& j, long double lo, long double hi, long double& out) {
  long double v;
  if (j.is_number_unsigned()) v = static_cast<long double>(j.get<std::uint64_t>());
  else if (j.is_number_integer()) v = static_cast<long double>(j.get<std::int64_t>());
  else if (j.is_number_float()) {
    double d = j.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return false;
    v = static_cast<long double>(d);
  } else {
    return false;
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

// A float written as the shortest decimal that reads back as the same float (0.1f → 0.1, not
// 0.10000000149011612), so saved texts stay readable.
Json floatToJson(float value) {
  if (!std::isfinite(value)) return Json(nullptr);  // JSON has no NaN or infinity
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
  *res.ptr = '\0';
  return Json(std::strtod(buf, nullptr));
}

}  // namespace json_detail

namespace {
// Deepest nesting of arrays and objects outside strings. nlohmann-json copies and compares
// values recursively, so a hostile text of a million brackets would overflow the stack.
std::size_t nestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}
}  // namespace

std::optional<Json> parseJsonText(std::string_view text, std::string* error) {
  if (nestingDepth(text) > kMaxJsonDepth) {
    if (error) *error = "invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    if (error) *error = std::string("invalid JSON: ") + e.what();
  }
  return std::nullopt;
}

std::string dumpJson(const Json& j, int indent) {
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
