/*
 * Looks up display texts by key and falls back to the key itself. A single instance is made on
 * demand, when the language source is asked once; replacing the source drops the instance, so the
 * next getInstance asks again. Step names lose their "SolutionStep." prefix before the lookup.
 */
#include "game/platform/language.hpp"

#include "game/util/debug_ex.hpp"

namespace klotski {

namespace {

struct LanguageState {
  std::function<bool()> isSimplifiedChinese;
  std::unique_ptr<Language> instance;
};
LanguageState& state() {
  static LanguageState s;
  return s;
}

std::string withoutSolutionStep(std::string_view text) {
  static constexpr std::string_view prefix = "SolutionStep.";
  std::string out(text);
  // The search resumes where the text was cut, so "SolutionStep.SolutionStep.A" becomes "A", but a
  // prefix formed by joining the two sides of a cut stays.
  for (std::size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at)) out.erase(at, prefix.size());
  return out;
}

}  // namespace

std::string_view languageEnumName(LanguageEnum value) {
  switch (value) {
    case LanguageEnum::empty: return "empty";
    case LanguageEnum::SQUARE: return "SQUARE";
    case LanguageEnum::TRIANGLE: return "TRIANGLE";
    case LanguageEnum::HEXAGON: return "HEXAGON";
    case LanguageEnum::BEGINNER: return "BEGINNER";
    case LanguageEnum::EASY: return "EASY";
    case LanguageEnum::MEDIUM: return "MEDIUM";
    case LanguageEnum::HARD: return "HARD";
    case LanguageEnum::IMPOSSIBLE: return "IMPOSSIBLE";
  }
  // Reached only by a value cast from outside the enumeration.
  return {};
}

Language& Language::getInstance() {
  LanguageState& s = state();
  if (!s.instance) {
    s.instance = std::make_unique<Language>();
    const bool chinese = s.isSimplifiedChinese && s.isSimplifiedChinese();
    s.instance->language = chinese ? "SimpleChinese" : "English";
    DebugEx::Log("Language.language:", s.instance->language);
  }
  return *s.instance;
}

void Language::SetSystemLanguageSource(std::function<bool()> isSimplifiedChinese) {
  state().isSimplifiedChinese = std::move(isSimplifiedChinese);
  // This destroys the instance, so a reference taken from getInstance earlier must not be used
  // afterwards.
  state().instance.reset();
}

std::string Language::GetValue(std::string_view key) const {
  auto it = languageDic.find(key);
  return it == languageDic.end() ? std::string(key) : it->second;
}

std::string Language::GetValueByEnum(LanguageEnum value) const { return GetValue(languageEnumName(value)); }

std::string Language::getSolutionStepName(std::string_view name) const {
  std::string shortened = withoutSolutionStep(name);
  std::string found = GetValue(shortened);
  // A stored text of "empty" marks a name without a text of its own, so the shortened name is
  // shown instead.
  return found == EMPTY ? shortened : found;
}

std::string Language::getSolutionStep(std::string_view text) const { return withoutSolutionStep(text); }

}  // namespace klotski
