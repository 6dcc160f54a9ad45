/*
 * Keeps text pairs in a vector in insertion order and finds keys by linear scan. A key occurs at
 * most once because entries are added only through set. The DictionaryUtil helpers are thin
 * wrappers that express a missing value as an empty optional.
 */
#include "game/compliance/dictionary_util.hpp"

#include <algorithm>

namespace klotski {

TextMap::TextMap(std::initializer_list<Entry> entries) {
  // Going through set folds duplicates: {a=1, b=2, a=3} becomes a=3, b=2.
  for (const auto& [k, v] : entries) set(k, v);
}

void TextMap::set(std::string_view key, std::string_view value) {
  for (auto& e : entries_) {
    if (e.first == key) {
      e.second = value;
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::string(value));
}

// The pointer leads into the vector, so a later set or take can invalidate it.
const std::string* TextMap::find(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

std::optional<std::string> TextMap::take(std::string_view key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return std::nullopt;
  std::string value = std::move(it->second);
  entries_.erase(it);
  return value;
}

std::optional<std::string> DictionaryUtil::Get(const TextMap& map, std::string_view key) {
  const std::string* v = map.find(key);
  return v ? std::optional<std::string>(*v) : std::nullopt;
}

std::optional<std::string> DictionaryUtil::Pop(TextMap& map, std::string_view key) { return map.take(key); }

void DictionaryUtil::Add(TextMap& map, std::string_view key, const std::optional<std::string>& value) {
  // An empty string counts as a value and is stored.
  if (value) map.set(key, *value);
}

}  // namespace klotski
