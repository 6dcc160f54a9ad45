#pragma once
// A small lookup of display texts by key, with the device's language. Nothing fills the table,
// so every lookup gives its key back (the game's own texts come from the localisation tables).
//
//   Language::getInstance().GetValue("advertisementOpenFail");   // "advertisementOpenFail"
//   Language::getInstance().GetValueByEnum(LanguageEnum::HARD);  // "HARD"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace klotski {

enum class LanguageEnum {
  empty = 0,
  SQUARE = 1,
  TRIANGLE = 2,
  HEXAGON = 3,
  BEGINNER = 4,
  EASY = 5,
  MEDIUM = 6,
  HARD = 7,
  IMPOSSIBLE = 8,
};
// The enumerator's name ("HARD").
std::string_view languageEnumName(LanguageEnum value);

class Language {
 public:
  static constexpr const char* EMPTY = "empty";
  static constexpr const char* gameCenterOpenTips = "gameCenterOpenTips";
  static inline const std::string isloadingAdvertisement = "isloadingAdvertisement";
  static inline const std::string advertisementLoadFail = "advertisementLoadFail";
  static inline const std::string advertisementOpenFail = "advertisementOpenFail";

  // The one instance, made on first use with the device's language at that moment.
  static Language& getInstance();
  // Whether the device's system language is simplified Chinese (the scene joins the device's
  // answer); without a source the language is English. Forgets the instance.
  static void SetSystemLanguageSource(std::function<bool()> isSimplifiedChinese);

  std::string language;  // "SimpleChinese" or "English"
  std::map<std::string, std::string, std::less<>> languageDic;

  // The text stored for the key, or the key itself.
  std::string GetValue(std::string_view key) const;
  std::string GetValueByEnum(LanguageEnum value) const;
  // The name without "SolutionStep.", looked up; the shortened name when the lookup gives "empty".
  std::string getSolutionStepName(std::string_view name) const;
  // The text without "SolutionStep.".
  std::string getSolutionStep(std::string_view text) const;
  std::string getDifficultyLevelName(std::string_view name) const { return std::string(name); }
  std::string getAlert(std::string_view text) const { return std::string(text); }
};

}  // namespace klotski
