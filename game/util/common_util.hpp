#pragma once
// Digests, colours, field access by name and a keyed text decryptor.
//
// Keyed decryption (SetKey / Decrypt) is DES-CBC with PKCS#7 completion; the key bytes are the
// UTF-8 bytes of the key text padded with spaces or cut to 8 characters, and the initialisation
// vector is a setting: the member "commonUtilIv" (16 hex digits) of the utility settings file (see
// util_config.hpp), or what SetIV sets. Neither key nor vector is ever logged.
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/util/field_registry.hpp"

namespace engine {
class GameObject;
}

namespace klotski {

class CommonUtil {
 public:
  // A colour with channels from 0 to 1.
  struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
  };

  // MD5 of the UTF-8 bytes, 32 lower-case hex digits.
  static std::string Md5Sum(std::string_view text);
  static std::string Md5Sum(std::span<const std::uint8_t> bytes);
  // The same for a file's content; nothing (with an error line) when it cannot be read.
  static std::optional<std::string> Md5File(const std::string& path);
  // The first 16 bytes (fewer when there are fewer) as lower-case hex digits.
  static std::string Md5Hex2Str(std::span<const std::uint8_t> bytes);
  // "rrggbb"; nothing when the first six characters are not hex digits.
  static std::optional<Color> HexToColor(std::string_view hex);
  // The current Unix time in milliseconds (the utility clock, see Tools), decimal text.
  static std::string GetTimeStamp();
  static void SetActiveSelf(engine::GameObject* object, bool state);
  // A false condition is reported through the library logger's Error with stack text.
  static bool Verify(bool condition, std::string_view text);

  template <typename C>
  static int countArray(const C& list) {
    int n = 0;
    for (const auto& item : list) {
      (void)item;
      ++n;
    }
    return n;
  }
  template <typename C, typename S>
  static void CopyArray(C& list, const S& source) {
    for (const auto& item : source) list.push_back(item);
  }

  // The registered field of that name, else the registered property; nothing otherwise, and
  // nothing when reading it fails (a property that throws).
  template <typename T>
  static std::optional<FieldValue> getObjectValue(std::string_view name, const T& obj) {
    if constexpr (requires { T::fieldRegistry(); }) {
      if (const auto* e = T::fieldRegistry().find(name)) {
        try {
          return e->get(obj);
        } catch (const std::exception&) {
          return std::nullopt;
        }
      }
    }
    return std::nullopt;
  }
  // Sets the registered field, converting the value to its type; false when there is no such
  // field or the value does not convert.
  template <typename T>
  static bool setObjectValue(std::string_view name, T& obj, const FieldValue& value) {
    if constexpr (requires { T::fieldRegistry(); }) {
      if (const auto* e = T::fieldRegistry().findField(name)) return e->set(obj, value);
    }
    return false;
  }

  // ids "a,b,c,d" gives part occupy (1-based); any other form gives the whole text. Nothing when
  // that is not an integer or occupy is out of range.
  static std::optional<int> getIdByOccupy(std::string_view ids, int occupy);
  static bool properlyToOccupation(int occ, int properly);

  static void SetKey(std::string_view k);
  // With no key the text itself; nothing (with an error line) when it cannot be decrypted.
  static std::optional<std::string> Decrypt(std::string_view str);
  static std::string Encrypt(std::string_view str) { return std::string(str); }
  // Overrides the configured initialisation vector (8 bytes; false for any other length).
  static bool SetIV(std::span<const std::uint8_t> iv);
  // Goes back to the configured vector (read again on next use).
  static void ResetIV();

  // First character of name, "/", name.
  static std::string GetLocalEncryptPath(std::string_view name);
  static void Add2LocalEncryptPath(const std::string& key, const std::string& value);
  static std::optional<std::string> FindLocalEncryptPath(const std::string& key);
  static void ClearData();

  template <typename T>
  static int GetObjSize(const T&) {
    return -1;
  }
  static void ShowMemInfo(std::string_view) {}
};

}  // namespace klotski
