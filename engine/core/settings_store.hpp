#pragma once
// The settings store: integers and strings by text key, with has-key and delete-key.
// A key holds one kind of value; reading it as the other kind answers the default, and writing
// the other kind replaces it.
//
//   engine::SettingsStore& s = ...;   // SqliteSettingsStore in the game, MemorySettingsStore in tests
//   s.setInt("Hint", 3);  s.getInt("Hint", 0);  s.hasKey("Hint");  s.deleteKey("Hint");
//   s.save();                         // on pause and quit
//   s.retryPendingWrites();           // once a frame (the device does it)
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int getInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual std::string getString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteKey(std::string_view key) = 0;
  // Makes every write so far durable (called on pause and quit).
  virtual void save() {}
  // Gives a store whose writes have not all reached the disk the chance to retry them; cheap when
  // nothing is owed or no retry is due yet.
  virtual void retryPendingWrites() {}
};

// In-memory store for tests and tools.
class MemorySettingsStore final : public SettingsStore {
 public:
  int getInt(std::string_view key, int defaultValue = 0) const override;
  void setInt(std::string_view key, int value) override;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
  void setString(std::string_view key, std::string_view value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  size_t size() const { return values_.size(); }

  using Value = std::variant<int, std::string>;
  // The stored value, or null when the key is absent.
  const Value* find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  void clear() { values_.clear(); }
  // Every key and its value, in key order.
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
