/*
 * Keeps settings in a map in memory, where each key holds one value that is either an int or a
 * string. A getter returns its default both when the key is absent and when the value has the
 * other type.
 */
#include "engine/core/settings_store.hpp"

namespace engine {

int MemorySettingsStore::getInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

// Replaces a string under the same key too; getString then returns its default.
void MemorySettingsStore::setInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }

std::string MemorySettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void MemorySettingsStore::setString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}

bool MemorySettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemorySettingsStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

}  // namespace engine
