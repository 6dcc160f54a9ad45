#pragma once
// JSON for plain records, on nlohmann-json.
//
// A record lists its members once; the same list reads and writes, and the C++ member names are
// the JSON member names:
//
//   struct LevelInfo { int id = 0; std::string name; std::vector<int> cells; Sub sub; };
//   ENGINE_JSON_RECORD(LevelInfo, id, name, cells, sub)     // same namespace as the record
//
//   // or by hand, when a JSON name differs or a member needs care:
//   void jsonFields(engine::JsonIo& io, LevelInfo& r) { io.field("id", r.id); io.field("name", r.name); }
//
//   engine::JsonResult<LevelInfo> r = engine::parseJson<LevelInfo>(text);
//   if (!r) engine::log::error(r.error);  // "member 'sub.size': expected integer, got string"
//   std::string text = engine::toJsonText(r.value);
//
// Reading never throws. A missing (or null) member leaves the member as a value-initialised record
// has it: zero, empty, or the member's own initialiser. A member of the wrong type also reads as
// zero, and the result carries a clear error naming the first such member; the caller decides
// whether a partial record is usable. Integers accept whole-valued floats (3.0) within range.
// Member types: bool, integers, enums (as integers), float, double, std::string, std::vector,
// std::map<std::string, T>, std::optional (omitted when empty), engine::Json, and records.
#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Insertion-ordered, so records are written with their members in field order.
using Json = nlohmann::ordered_json;

template <class T>
struct JsonResult {
  T value{};
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

class JsonIo;

// A record: a type with `void jsonFields(engine::JsonIo&, T&)` found by argument-dependent lookup.
template <class T>
concept JsonRecord = requires(JsonIo& io, T& value) { jsonFields(io, value); };

namespace json_detail {
// Where reading is: the member path for error texts, built only when an error is reported.
struct PathPart {
  std::string_view name;  // a member name or map key
  std::size_t index = 0;  // an array index, when isIndex
  bool isIndex = false;
};
struct ReadContext {
  std::vector<PathPart> path;  // views into the JSON and the member names: no copies while reading
  std::string error;
  void fail(const std::string& expected, const Json& got);
  std::string pathText() const;
};
const char* typeName(const Json& j);
Json floatToJson(float value);
bool readInteger(const Json& j, long double lo, long double hi, long double& out);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
void read(const Json& j, T& out, ReadContext& ctx);
template <class T>
Json write(const T& value);
}  // namespace json_detail

// Passed to jsonFields: reads members into the record or writes them out, depending on the mode.
class JsonIo {
 public:
  bool reading() const { return in_ != nullptr; }

  template <class T>
  void field(const char* name, T& value) {
    if (in_) {
      auto it = in_->find(name);
      if (it == in_->end() || it->is_null()) return;  // missing: keep the zero value
      ctx_->path.push_back({name, 0, false});
      json_detail::read(*it, value, *ctx_);
      ctx_->path.pop_back();
    } else {
      if constexpr (json_detail::IsOptional<T>::value) {
        if (!value) return;
      }
      (*out_)[name] = json_detail::write(value);
    }
  }

 private:
  template <class T>
  friend void json_detail::read(const Json&, T&, json_detail::ReadContext&);
  template <class T>
  friend Json json_detail::write(const T&);
  JsonIo(const Json* in, json_detail::ReadContext* ctx) : in_(in), ctx_(ctx) {}
  explicit JsonIo(Json* out) : out_(out) {}
  const Json* in_ = nullptr;
  json_detail::ReadContext* ctx_ = nullptr;
  Json* out_ = nullptr;
};

namespace json_detail {
template <class T>
void read(const Json& j, T& out, ReadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean()) out = j.get<bool>();
    else ctx.fail("boolean", j);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    read(j, raw, ctx);
    out = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    long double v = 0;
    if (readInteger(j, static_cast<long double>(std::numeric_limits<T>::min()),
                    static_cast<long double>(std::numeric_limits<T>::max()), v)) {
      out = j.is_number_unsigned()   ? static_cast<T>(j.get<std::uint64_t>())
            : j.is_number_integer() ? static_cast<T>(j.get<std::int64_t>())
                                    : static_cast<T>(v);
    } else if (j.is_number_integer()) {
      ctx.fail("integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                   std::to_string(std::numeric_limits<T>::max()),
               j);
    } else {
      ctx.fail("integer", j);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_number()) out = static_cast<T>(j.get<double>());
    else ctx.fail("number", j);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_string()) out = j.get_ref<const std::string&>();
    else ctx.fail("string", j);
  } else if constexpr (std::is_same_v<T, Json>) {
    out = j;
  } else if constexpr (IsOptional<T>::value) {
    out.emplace();
    read(j, *out, ctx);
  } else if constexpr (IsVector<T>::value) {
    out.clear();
    if (!j.is_array()) return ctx.fail("array", j);
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.path.push_back({{}, i, true});
      if constexpr (std::is_same_v<typename T::value_type, bool>) {  // vector<bool> has no bool&
        bool b = false;
        read(j[i], b, ctx);
        out[i] = b;
      } else {
        read(j[i], out[i], ctx);
      }
      ctx.path.pop_back();
    }
  } else if constexpr (IsStringMap<T>::value) {
    out.clear();
    if (!j.is_object()) return ctx.fail("object", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
      ctx.path.push_back({it.key(), 0, false});
      read(it.value(), out[it.key()], ctx);
      ctx.path.pop_back();
    }
  } else if constexpr (JsonRecord<T>) {
    if (!j.is_object()) return ctx.fail("object", j);
    JsonIo io(&j, &ctx);
    jsonFields(io, out);
  } else {
    static_assert(sizeof(T) == 0, "this member type has no JSON mapping");
  }
}

template <class T>
Json write(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, double> ||
                std::is_same_v<T, std::string> || std::is_same_v<T, Json>) {
    return Json(value);
  } else if constexpr (std::is_enum_v<T>) {
    return Json(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    return floatToJson(value);
  } else if constexpr (IsOptional<T>::value) {
    return value ? write(*value) : Json(nullptr);
  } else if constexpr (IsVector<T>::value) {
    Json a = Json::array();
    for (const auto& e : value) a.push_back(write(e));
    return a;
  } else if constexpr (IsStringMap<T>::value) {
    Json o = Json::object();
    for (const auto& [k, v] : value) o[k] = write(v);
    return o;
  } else if constexpr (JsonRecord<T>) {
    Json o = Json::object();
    JsonIo io(&o);
    // jsonFields takes the record by reference for both modes; writing only reads it.
    jsonFields(io, const_cast<T&>(value));
    return o;
  } else {
    static_assert(sizeof(T) == 0, "this member type has no JSON mapping");
  }
}
}  // namespace json_detail

// Texts nested deeper than this are refused (no record of ours comes close).
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses JSON text; on failure answers nullopt and, when given, sets *error.
std::optional<Json> parseJsonText(std::string_view text, std::string* error = nullptr);
// Writes JSON text; invalid UTF-8 in strings is replaced rather than thrown about.
std::string dumpJson(const Json& j, int indent = -1);

template <class T>
JsonResult<T> fromJson(const Json& j) {
  JsonResult<T> r;
  json_detail::ReadContext ctx;
  json_detail::read(j, r.value, ctx);
  r.error = std::move(ctx.error);
  return r;
}

template <class T>
JsonResult<T> parseJson(std::string_view text) {
  std::string error;
  std::optional<Json> j = parseJsonText(text, &error);
  if (!j) {
    JsonResult<T> r;
    r.error = std::move(error);
    return r;
  }
  return fromJson<T>(*j);
}

template <class T>
Json toJson(const T& value) {
  return json_detail::write(value);
}

template <class T>
std::string toJsonText(const T& value, int indent = -1) {
  return dumpJson(toJson(value), indent);
}

}  // namespace engine

#define ENGINE_JSON_FIELD_(member) io.field(#member, record.member);
// Declares the JSON mapping of a record from its member names (place it beside the record).
#define ENGINE_JSON_RECORD(Type, ...)                                          \
  [[maybe_unused]] inline void jsonFields(::engine::JsonIo& io, Type& record) { \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_FIELD_, __VA_ARGS__))  \
  }
