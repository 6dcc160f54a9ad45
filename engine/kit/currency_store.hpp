#pragma once
// The player's gems, kept in the settings store.
//
//   engine::CurrencyStore gems(settings);
//   if (gems.DeductGems(price)) { ... }   // false (and nothing taken) when the balance is short
#include "engine/core/settings_store.hpp"

namespace engine {

class CurrencyStore {
 public:
  static constexpr const char* kGemsKey = "Gems";

  explicit CurrencyStore(SettingsStore& settings) : settings_(settings) {}

  int GetGems() const;
  // Adds a positive amount (others are refused); the balance stops at the largest int.
  bool AddGems(int amount);
  // Takes the amount when the balance holds it; a negative amount is refused (it would add).
  bool DeductGems(int amount);
  bool HasEnoughGems(int amount) const { return amount >= 0 && GetGems() >= amount; }

 private:
  SettingsStore& settings_;
};

}  // namespace engine
