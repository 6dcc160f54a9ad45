#pragma once
// Text-to-text maps of a request (headers, query, body) and the small helpers over them.
// The query and body are written in insertion order, so the map keeps it; keys compare
// case-sensitively by code unit, as the signature expects.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace klotski {

class TextMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  TextMap() = default;
  TextMap(std::initializer_list<Entry> entries);

  // Replaces the value of an existing key in place (keeping its position), else appends.
  void set(std::string_view key, std::string_view value);
  const std::string* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Removes the key; answers its value, or none when it was absent.
  std::optional<std::string> take(std::string_view key);

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

class DictionaryUtil {
 public:
  // The value, or none.
  static std::optional<std::string> Get(const TextMap& map, std::string_view key);
  // The value, or none; the entry is removed.
  static std::optional<std::string> Pop(TextMap& map, std::string_view key);
  // Does nothing for a missing value; otherwise replaces any entry for the key.
  static void Add(TextMap& map, std::string_view key, const std::optional<std::string>& value);
};

}  // namespace klotski
