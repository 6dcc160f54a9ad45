#pragma once
// The localisation table: tag → text, from a JSON object of strings (assets/i18n/<language>.json,
// "zh" unless another language is loaded). An unknown tag answers the tag itself, so a missing
// entry shows its tag rather than nothing; the first time a tag is found missing, and the first
// time a tag's text has a placeholder that no argument fills, an error line says so.
//
//   auto& loc = engine::Localization::of(scene);          // loads <assets>/i18n/zh.json once
//   std::string t = loc.Get("txtOK");
//   std::string m = loc.Format("move:{0}", {std::to_string(moves)});
//   loc.loadLanguage("en");                                // a live switch: listeners run
//   auto sub = loc.onChanged([&] { title->text = loc.Get("txtSettings"); });
//
// Texts that stay on screen follow a switch by themselves when bound (localized_text.hpp).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.hpp"

namespace engine {

class Localization : public SceneSystem {
 public:
  Localization() = default;
  // The scene's table; made on first use from <assets folder>/i18n/zh.json.
  static Localization& of(Scene& scene);
  // The assets folder: the Device system's packaged data folder, else "assets".
  static std::string assetsFolder(Scene& scene);

  // Replaces the table with the file's (false and an error in the log when it cannot be read).
  bool loadFile(const std::string& path);
  // Loads <assets folder>/i18n/<language>.json and makes it the language (listeners run); false
  // (the table unchanged) when it cannot be read.
  bool loadLanguage(const std::string& language);
  // The language of the table ("zh" until another is loaded).
  const std::string& language() const { return language_; }
  // Runs after every change of language while the subscription is held.
  using Subscription = std::shared_ptr<void>;
  Subscription onChanged(std::function<void()> listener);
  bool loadText(std::string_view json);
  void set(std::string tag, std::string text) { table_[std::move(tag)] = std::move(text); }

  bool Has(std::string_view tag) const { return table_.find(tag) != table_.end(); }
  std::string Get(std::string_view tag) const;
  // The tag's text with {0}, {1}, ... replaced by the arguments (placeholders without one stay).
  std::string Format(std::string_view tag, const std::vector<std::string>& args) const;
  std::size_t size() const { return table_.size(); }

 private:
  void notify();

  std::map<std::string, std::string, std::less<>> table_;
  std::string language_ = "zh";
  std::string folder_;
  std::vector<std::weak_ptr<std::function<void()>>> listeners_;
  mutable std::set<std::string, std::less<>> reported_;  // tags already logged
};

// Replaces {0}, {1}, ... in the pattern; placeholders without an argument stay as they are.
// unfilled (optional): set when a placeholder had no argument.
std::string formatText(std::string_view pattern, const std::vector<std::string>& args, bool* unfilled = nullptr);

}  // namespace engine
