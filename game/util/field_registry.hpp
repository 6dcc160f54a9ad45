#pragma once
// Named access to the public fields and properties of a class, for CommonUtil's
// getObjectValue / setObjectValue. C++ has no reflection, so a class opts in by listing them:
//
//   struct Player {
//     int level = 0;
//     std::string name;
//     static const klotski::FieldRegistry<Player>& fieldRegistry() {
//       static const klotski::FieldRegistry<Player> r = klotski::FieldRegistry<Player>()
//           .field("level", &Player::level)
//           .field("name", &Player::name)
//           .property("title", [](const Player& p) { return p.name + "!"; });
//       return r;
//     }
//   };
//
// Values travel as FieldValue; setting converts the value to the field's type (text to number,
// number to text, number to flag, ...) and fails when it cannot. Properties are read-only.
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace klotski {

using FieldValue = std::variant<bool, long long, double, std::string>;

namespace field_detail {

inline std::optional<double> toDouble(const FieldValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (const auto* i = std::get_if<long long>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  const std::string& s = std::get<std::string>(v);
  double d = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return d;
}

// Whole numbers; fractions round half to even, as numeric conversions commonly do.
inline std::optional<long long> toInteger(const FieldValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const auto* i = std::get_if<long long>(&v)) return *i;
  if (const auto* s = std::get_if<std::string>(&v)) {
    long long n = 0;
    const auto r = std::from_chars(s->data(), s->data() + s->size(), n);
    if (r.ec == std::errc() && r.ptr == s->data() + s->size()) return n;
  }
  const auto d = toDouble(v);
  if (!d || !std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return std::nullopt;
  return static_cast<long long>(std::nearbyint(*d));
}

inline std::optional<bool> toBool(const FieldValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* s = std::get_if<std::string>(&v)) {
    std::string lower;
    for (char c : *s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
  }
  const auto d = toDouble(v);
  if (!d) return std::nullopt;
  return *d != 0;
}

inline std::string toText(const FieldValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, r.ptr);
  }
  return std::get<std::string>(v);
}

template <typename F>
FieldValue toValue(const F& f) {
  if constexpr (std::is_same_v<F, bool>) {
    return f;
  } else if constexpr (std::is_integral_v<F>) {
    return static_cast<long long>(f);
  } else if constexpr (std::is_floating_point_v<F>) {
    return static_cast<double>(f);
  } else {
    static_assert(std::is_convertible_v<const F&, std::string>, "fields are flags, numbers or text");
    return std::string(f);
  }
}

template <typename F>
bool fromValue(const FieldValue& v, F& out) {
  if constexpr (std::is_same_v<F, bool>) {
    const auto b = toBool(v);
    if (b) out = *b;
    return b.has_value();
  } else if constexpr (std::is_integral_v<F>) {
    const auto n = toInteger(v);
    if (!n) return false;
    if constexpr (std::is_unsigned_v<F>) {
      if (*n < 0 || static_cast<unsigned long long>(*n) > std::numeric_limits<F>::max()) return false;
    } else {
      if (*n < std::numeric_limits<F>::min() || *n > std::numeric_limits<F>::max()) return false;
    }
    out = static_cast<F>(*n);
    return true;
  } else if constexpr (std::is_floating_point_v<F>) {
    const auto d = toDouble(v);
    if (d) out = static_cast<F>(*d);
    return d.has_value();
  } else {
    out = toText(v);
    return true;
  }
}

}  // namespace field_detail

template <typename T>
class FieldRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<FieldValue(const T&)> get;
    std::function<bool(T&, const FieldValue&)> set;  // empty for properties
  };

  template <typename F>
  FieldRegistry&& field(std::string name, F T::*member) && {
    fields_.push_back({std::move(name), [member](const T& o) { return field_detail::toValue(o.*member); },
                       [member](T& o, const FieldValue& v) { return field_detail::fromValue(v, o.*member); }});
    return std::move(*this);
  }

  // A computed, read-only value.
  template <typename Get>
  FieldRegistry&& property(std::string name, Get getter) && {
    properties_.push_back(
        {std::move(name), [getter](const T& o) { return field_detail::toValue(getter(o)); }, {}});
    return std::move(*this);
  }

  // Fields first, then properties.
  const Entry* find(std::string_view name) const {
    for (const auto& e : fields_)
      if (e.name == name) return &e;
    for (const auto& e : properties_)
      if (e.name == name) return &e;
    return nullptr;
  }
  const Entry* findField(std::string_view name) const {
    for (const auto& e : fields_)
      if (e.name == name) return &e;
    return nullptr;
  }

 private:
  std::vector<Entry> fields_;
  std::vector<Entry> properties_;
};

}  // namespace klotski
