#pragma once
// Text utilities: regular expressions over UTF-16 code units (ICU), placeholder formatting,
// version comparison, path and URL forms, and a small text cipher.
//
// Texts are UTF-8 in and out; match positions and lengths count UTF-16 code units, as the
// expressions see the text. "None" results are empty optionals. A bad expression answers none
// with an error line.
//
// The cipher (Encrypt / Decrypt) is DES-CBC with PKCS#7 completion whose key and initialisation
// vector are both the UTF-16LE bytes of a 4-character key text. The key text is a setting: the
// member "stringToolsKeyText" of the utility settings file (see util_config.hpp), or what
// SetKeyText sets.
#include <charconv>
#include <cstdint>
#include <list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace klotski {

struct RegexMatch {
  std::string value;
  int index = 0;   // UTF-16 code units from the start of the text
  int length = 0;  // UTF-16 code units
  std::vector<std::string> groups;  // group 1 onwards; unmatched groups are empty
};

namespace string_tools_detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The text form of one item; a missing item (null pointer, empty optional) adds nothing.
template <typename T>
void appendText(std::string& out, const T& item) {
  if constexpr (std::is_same_v<T, std::nullptr_t>) {
  } else if constexpr (IsOptional<T>::value) {
    if (item) appendText(out, *item);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += item ? "true" : "false";
  } else if constexpr (std::is_same_v<T, char>) {
    out += item;
  } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, std::string_view>) {
    if (item != nullptr) out += std::string_view(item);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    out += std::string_view(item);
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, item);  // shortest exact form
    out.append(buf, r.ptr);
  } else if constexpr (std::is_pointer_v<T>) {
    if (item != nullptr) appendText(out, *item);
  } else {
    std::ostringstream s;
    s << item;
    out += s.str();
  }
}

}  // namespace string_tools_detail

class StringTools {
 public:
  // A lazily made instance; it carries no state.
  static StringTools& Instance();

  template <typename... Items>
  static std::string AppendString(const Items&... items) {
    std::string out;
    (string_tools_detail::appendText(out, items), ...);
    return out;
  }

  static std::optional<std::string> GetFirstMatch(std::string_view str, std::string_view regex);
  static std::optional<RegexMatch> GetFirstMatchStruct(std::string_view str, std::string_view regex);
  static std::optional<std::vector<std::string>> GetAllMatchs(std::string_view str, std::string_view regex);
  static std::optional<std::list<std::string>> GetAllMatchs2(std::string_view str, std::string_view regex);
  static std::optional<std::vector<RegexMatch>> GetAllMatchsStruct(std::string_view str, std::string_view regex);

  // With n placeholders "{k}" found, each "{k}" with k < n becomes the text of argument k (empty
  // text without one); other placeholders stay. Substituted texts are not searched again.
  template <typename... Args>
  static std::string Format(std::string_view str, const Args&... args) {
    std::vector<std::string> texts;
    texts.reserve(sizeof...(Args));
    (texts.push_back(AppendString(args)), ...);
    return FormatList(str, texts);
  }
  static std::string FormatList(std::string_view str, const std::vector<std::string>& args);

  // Regular-expression split (captured groups are kept between the pieces).
  static std::optional<std::vector<std::string>> Split(std::string_view str, std::string_view pattern);
  static std::optional<std::list<std::string>> Split2(std::string_view str, std::string_view pattern);
  static std::optional<std::vector<std::string>> SplitStr(std::string_view str, char ch);
  // "$1"-style group references in the replacement.
  static std::optional<std::string> Replace(std::string_view str, std::string_view pattern,
                                            std::string_view replacement);
  static std::string RemoveReturn(std::string_view str);

  // Versions are dot-separated numbers; a part that is not a number counts 0.
  static bool isNeedUpdata(std::string_view wwwVer, std::string_view localVer);
  static bool CompareVer(std::string_view ver1, std::string_view ver2);

  static std::optional<std::string> GetExName(std::string_view str);
  static std::string RemoveExName(std::string_view str);

  // The UTF-16LE bytes read as one little-endian integer (the first four code units count).
  static std::uint64_t String2Unicode(std::string_view str);
  static std::vector<std::uint64_t> String2Unicodes(std::string_view str);

  static bool IsNumber(std::string_view text);
  static std::string ChangePathFormat(std::string_view path);
  // Percent-escapes every UTF-8 byte that is neither unreserved nor reserved in URIs.
  static std::string UrlEncode(std::string_view str);
  // On the ASCII form of the text (other characters become "?"): drops a non-digit first and a
  // non-digit last byte.
  static std::string trimInvisiblByte(std::string_view str);
  static bool IsNumeric(std::string_view str);
  static bool IsNewLineN(std::string_view str) { return str.find('\n') != std::string_view::npos; }
  static bool IsNewLineR(std::string_view str) { return str.find('\r') != std::string_view::npos; }

  // Base64 of the cipher text; none (with an error line) without a usable key.
  static std::optional<std::string> Encrypt(std::string_view str);
  // None (with an error line) for text that is not Base64 or not made with this key.
  static std::optional<std::string> Decrypt(std::string_view str);
  // Overrides the configured key text (4 characters); none goes back to the settings file.
  static void SetKeyText(std::optional<std::string> keyText);

 private:
  StringTools() = default;
};

}  // namespace klotski
