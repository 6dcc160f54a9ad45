/*
 * Picks one of two language codes and loads its table. choose() tries the forced tag, the stored
 * one and the system's in turn, where an empty result from normalise() means "no answer, try the
 * next".
 */
#include "game/ui/game_language.hpp"

#include "engine/device/device.hpp"
#include "engine/kit/localization.hpp"

namespace klotski {

std::string GameLanguage::normalise(std::string_view tag) {
  if (tag.empty()) return {};
  return engine::Device::isSimplifiedChinese(tag) ? kChinese : kEnglish;
}

std::string GameLanguage::choose(std::string_view forced, const engine::SettingsStore& settings,
                                 std::string_view system) {
  if (std::string f = normalise(forced); !f.empty()) return f;
  if (settings.hasKey(kKey))
    if (std::string stored = normalise(settings.getString(kKey)); !stored.empty()) return stored;
  std::string s = normalise(system);
  // No tag from any source gives Chinese, whereas an unsupported one such as "fr" has already
  // become English.
  return s.empty() ? kChinese : s;
}

std::string GameLanguage::other(std::string_view language) { return language == kChinese ? kEnglish : kChinese; }

bool GameLanguage::apply(engine::Scene& scene, engine::SettingsStore* settings, const std::string& language,
                         bool store) {
  engine::Localization& loc = engine::Localization::of(scene);
  // A language already loaded is not read again but can still be stored; a failed load returns
  // before the setting is written.
  if (loc.language() != language && !loc.loadLanguage(language)) return false;
  if (store && settings) settings->setString(kKey, language);
  return true;
}

std::string GameLanguage::current(engine::Scene& scene) { return engine::Localization::of(scene).language(); }

}  // namespace klotski
