#pragma once
// Numbered debug lines for the host log.
//
//   DebugEx::Log("showBanner()-1");            // only when the host reports a debug build
//   DebugEx::LogImportant("fps", 60);          // always: "fps\t60\t\tlogIndex:7"
//   DebugEx::LogObject(record);                // each item as JSON
//
// A line is the text of each item followed by a tab, then "\tlogIndex:" and the running number
// (1, 2, 3, ... over every line written). A missing item (null pointer, empty optional) is empty
// text; booleans read "True" / "False". Thread-safe.
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace klotski {

class DebugEx {
 public:
  // The host's IsDebugTest query (1: a debug build). Until the host bridge is joined it answers 0.
  static void SetIsDebugTest(std::function<int()> query);
  static int IsDebugTest();

  template <class... Items>
  static void Log(const Items&... items) {
    if (IsDebugTest() == 1) write(Kind::Debug, (text(items) + ...  + std::string()));
  }
  template <class... Items>
  static void LogImportant(const Items&... items) {
    write(Kind::Debug, (text(items) + ... + std::string()));
  }
  template <class... Items>
  static void LogObject(const Items&... items) {
    write(Kind::Debug, (json(items) + ... + std::string()));
  }
  template <class... Items>
  static void LogWarning(const Items&... items) {
    write(Kind::Warning, (text(items) + ... + std::string()));
  }
  // The text, "\tlogIndex:" and the number.
  static void LogString(std::string_view message);
  // Straight to the error log; `context` (the object concerned) is not shown.
  static void LogError(std::string_view message, std::string_view context = {});

  // The number the next line will carry.
  static double logIndex();

 private:
  enum class Kind { Debug, Warning };
  static void write(Kind kind, std::string items);

  template <class T>
  static std::string plain(const T& item) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
      return item ? "True" : "False";
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
      return {};
    } else if constexpr (std::is_pointer_v<std::remove_cvref_t<T>> && std::is_convertible_v<D, const char*>) {
      return item ? std::string(item) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(item));
    } else {
      std::ostringstream out;
      out << item;
      return out.str();
    }
  }
  template <class T>
  static std::string text(const T& item) {
    return plain(item) + "\t";
  }
  template <class T>
  static std::string text(const std::optional<T>& item) {
    return (item ? plain(*item) : std::string()) + "\t";
  }
  template <class T>
  static std::string json(const T& item) {
    if constexpr (std::is_same_v<std::decay_t<T>, std::nullptr_t>) {
      return "null\t";
    } else {
      return nlohmann::json(item).dump() + "\t";
    }
  }
};

}  // namespace klotski
