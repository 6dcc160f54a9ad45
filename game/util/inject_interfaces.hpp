#pragma once
// The interfaces the injection serves: a logger shaped like the library logger, an asset loader
// and a timer manager. Nothing in the game implements them; they complete the library.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace klotski {

class ILoggerHelper {
 public:
  virtual ~ILoggerHelper() = default;
  // user: the caller's context object, if any.
  virtual void Debug(std::string_view message, bool isShowStack, const void* user) = 0;
  virtual void Error(std::string_view message, bool isShowStack) = 0;
  virtual void Warning(std::string_view message, bool isShowStack) = 0;
  // The message with "{0}" replaced by the argument.
  virtual void LogWarning(std::string_view message, std::string_view arg, bool isShowStack) = 0;
  virtual void log1(std::string_view msg) = 0;
  virtual void Info(std::string_view message, bool isShowStack) = 0;
  virtual void Log(std::string_view str, const std::vector<std::string>& params) = 0;
};

class IAssetLoader {
 public:
  virtual ~IAssetLoader() = default;
  // The asset, or an empty value when there is none of that type.
  virtual std::any LoadAssetSync(std::string_view assetBundleName, std::string_view assetName, std::type_index type) = 0;
  virtual std::any LoadUISprite(std::string_view assetBundleName, std::string_view assetName) = 0;
  virtual std::any LoadUI(std::string_view assetBundleName, std::string_view assetName, std::type_index type) = 0;
  virtual std::any loadUIObject(std::string_view assetBundleName, std::string_view assetName, std::type_index type) = 0;
  virtual void UnloadUnusedAssets() = 0;
};

// The shape of the library's timer manager: handlers are told apart by their owner and name.
class ITimerManager {
 public:
  struct Handler {
    const void* target = nullptr;
    std::string method;
    std::function<void()> action;
  };
  virtual ~ITimerManager() = default;
  // start and interval in milliseconds (interval 0 or less: once); the timer id. A second timer of
  // the same handler replaces the first.
  virtual std::uint32_t AddTimer(std::uint32_t start, std::int32_t interval, Handler handler) = 0;
  virtual void DelTimer(const Handler& handler) = 0;
  // Game time in milliseconds.
  virtual int getCurrentTime() = 0;
};

}  // namespace klotski
