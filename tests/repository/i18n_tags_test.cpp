// The two localisation tables, checked against each other and against the code: both hold the same
// tags, every text is filled in, a placeholder in one is in the other, and every tag the code asks
// for (by name, in the calls that look a tag up or bind a text to one) is in both. New code is
// checked as it comes: the calls are found in the sources themselves.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/read_file.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(KLOTSKI_SOURCE_DIR).lexically_normal();

using test_support::readFile;

std::map<std::string, std::string> table(const char* language) {
  std::map<std::string, std::string> out;
  const nlohmann::json j = nlohmann::json::parse(readFile(kRoot / "assets" / "i18n" / (std::string(language) + ".json")));
  for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = it.value().get<std::string>();
  return out;
}

std::set<std::string> placeholders(const std::string& text) {
  std::set<std::string> out;
  static const std::regex re(R"(\{\d+\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

// Tags the code names: loc.Get("..."), Localization::of(...).Format("..."), localize("..."),
// localizeButton("..."), ShowTipWithTextIdAtPosition(..., "...") and showAdToastTag(..., "...").
std::map<std::string, std::string> tagsTheCodeUses() {
  static const std::regex calls(
      R"re((?:\b(?:loc|localization)\s*\.\s*|Localization::of\([^()]*\)\s*\.\s*)(?:Get|Format)\(\s*"([^"]+)")re"
      R"re(|\blocalize(?:Button)?\(\s*"([^"]+)")re"
      R"re(|\b(?:ShowTipWithTextIdAtPosition|showAdToastTag)\([^;"]*"([^"]+)")re");
  std::map<std::string, std::string> out;  // tag → where
  for (const char* folder : {"engine", "game", "apps", "services"}) {
    for (const auto& e : fs::recursive_directory_iterator(kRoot / folder)) {
      if (!e.is_regular_file()) continue;
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".hpp") continue;
      // Comments are left out: their examples are not calls.
      static const std::regex comment(R"((^|\n|[ \t])//[^\n]*)");
      const std::string text = std::regex_replace(readFile(e.path()), comment, "$1");
      for (auto it = std::sregex_iterator(text.begin(), text.end(), calls); it != std::sregex_iterator(); ++it)
        for (int g = 1; g <= 3; ++g)
          if ((*it)[g].matched) out.emplace((*it)[g].str(), fs::relative(e.path(), kRoot).string());
    }
  }
  return out;
}

TEST(LocalisationTables, BothLanguagesHoldTheSameTagsWithTheSamePlaceholders) {
  const auto zh = table("zh"), en = table("en");
  for (const auto& [tag, text] : zh) {
    ASSERT_TRUE(en.count(tag)) << "en.json lacks " << tag;
    EXPECT_FALSE(text.empty()) << "zh " << tag;
    EXPECT_FALSE(en.at(tag).empty()) << "en " << tag;
    EXPECT_EQ(placeholders(text), placeholders(en.at(tag))) << tag;
  }
  for (const auto& [tag, text] : en) EXPECT_TRUE(zh.count(tag)) << "zh.json lacks " << tag;
}

TEST(LocalisationTables, EveryTagTheCodeUsesIsInBoth) {
  const auto zh = table("zh"), en = table("en");
  const auto used = tagsTheCodeUses();
  // The finder finds the calls (a broken pattern would pass every table).
  EXPECT_TRUE(used.count("txtQuitTitle"));
  EXPECT_TRUE(used.count("txtSettingsTitle"));
  for (const auto& [tag, where] : used) {
    EXPECT_TRUE(zh.count(tag)) << where << " asks for " << tag << ", which zh.json lacks";
    EXPECT_TRUE(en.count(tag)) << where << " asks for " << tag << ", which en.json lacks";
  }
  // The packs' names are looked up by the pack's name tag.
  const nlohmann::json packs = nlohmann::json::parse(readFile(kRoot / "assets" / "levels" / "packs.json"));
  const nlohmann::json& list = packs.is_array() ? packs : packs.value("packs", nlohmann::json::array());
  ASSERT_FALSE(list.empty());
  for (const auto& p : list) {
    const std::string tag = p.value("nameGameMode", "");
    ASSERT_FALSE(tag.empty());
    EXPECT_TRUE(zh.count(tag) && en.count(tag)) << tag;
  }
}

}  // namespace
