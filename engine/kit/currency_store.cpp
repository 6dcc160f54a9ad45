/*
 * Keeps a gem count as one integer setting, read afresh for each operation and written back whole,
 * with a negative stored value read as zero.
 */
#include "engine/kit/currency_store.hpp"

#include <limits>

namespace engine {

int CurrencyStore::GetGems() const {
  int g = settings_.getInt(kGemsKey, 0);
  return g < 0 ? 0 : g;
}

bool CurrencyStore::AddGems(int amount) {
  if (amount <= 0) return false;
  const int g = GetGems();
  // Comparing with the room left avoids an overflowing sum.
  const int room = std::numeric_limits<int>::max() - g;
  settings_.setInt(kGemsKey, amount > room ? std::numeric_limits<int>::max() : g + amount);
  return true;
}

bool CurrencyStore::DeductGems(int amount) {
  if (amount < 0) return false;
  const int g = GetGems();
  if (g < amount) return false;
  settings_.setInt(kGemsKey, g - amount);
  return true;
}

}  // namespace engine
