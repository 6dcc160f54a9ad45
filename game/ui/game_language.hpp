#pragma once
// The language of the game's texts: "zh" for simplified Chinese and "en" for every other system
// language. A language given to the program, else the player's switch on the settings panel
// (stored as "Language"), else the system's decides it; a switch takes effect at once.
//
//   std::string lang = klotski::GameLanguage::choose(option, settings, device.systemLanguage());
//   klotski::GameLanguage::apply(scene, settings, "en", true);   // texts on screen follow
#include <string>
#include <string_view>

#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"

namespace klotski {

class GameLanguage {
 public:
  static constexpr const char* kKey = "Language";
  static constexpr const char* kChinese = "zh";
  static constexpr const char* kEnglish = "en";

  // "zh", "zh-CN", "zh_Hans" → "zh"; "zh-TW", "en-US", "fr" → "en"; "" → "".
  static std::string normalise(std::string_view tag);
  static std::string choose(std::string_view forced, const engine::SettingsStore& settings, std::string_view system);
  static std::string other(std::string_view language);
  // Loads the language's table into the scene's localisation (the texts bound to tags follow);
  // with store, the choice is kept as the player's switch. False when the table cannot be read.
  static bool apply(engine::Scene& scene, engine::SettingsStore* settings, const std::string& language, bool store);
  // The language the scene shows now.
  static std::string current(engine::Scene& scene);
};

}  // namespace klotski
