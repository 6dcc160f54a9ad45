/*
 * Keeps texts by tag, read from JSON by loadText, which loadFile feeds from disk. A language
 * switch loads into a temporary instance first, then takes over its table and runs the listeners.
 * Lookups fall back to the tag itself, and reported_ keeps each gap from being logged twice under
 * one language.
 */
#include "engine/kit/localization.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/json_io.hpp"
#include "engine/core/log.hpp"
#include "engine/device/device.hpp"

namespace engine {

Localization& Localization::of(Scene& scene) {
  if (Localization* l = scene.system<Localization>()) return *l;
  Localization& l = scene.addSystem<Localization>();
  l.folder_ = assetsFolder(scene);
  // The result is not checked: if the file cannot be read the table stays empty and lookups answer
  // with their tags.
  l.loadFile(l.folder_ + "/i18n/zh.json");
  return l;
}

bool Localization::loadLanguage(const std::string& language) {
  // The name becomes part of a path, so separators and dots are refused: "en" passes, "a/b" does
  // not.
  if (language.empty() || language.find_first_of("/\\.") != std::string::npos) return false;
  const std::string folder = folder_.empty() ? std::string("assets") : folder_;
  Localization next;
  if (!next.loadFile(folder + "/i18n/" + language + ".json")) return false;
  table_ = std::move(next.table_);
  // The new table may have gaps of its own, so tags logged for the old one may be logged again.
  reported_.clear();
  language_ = language;
  notify();
  return true;
}

Localization::Subscription Localization::onChanged(std::function<void()> listener) {
  // The list keeps only a weak pointer; the caller's returned pointer is the owner, and dropping
  // it ends the subscription.
  auto owned = std::make_shared<std::function<void()>>(std::move(listener));
  listeners_.push_back(owned);
  return owned;
}

void Localization::notify() {
  std::erase_if(listeners_, [](const auto& w) { return w.expired(); });
  // A listener may subscribe or unsubscribe others while it runs.
  std::vector<std::shared_ptr<std::function<void()>>> now;
  for (const auto& w : listeners_)
    if (auto f = w.lock()) now.push_back(std::move(f));
  // The locked copies keep the functions alive, so a listener unsubscribed during this round still
  // runs once more.
  for (const auto& f : now)
    if (*f) (*f)();
}

std::string Localization::assetsFolder(Scene& scene) {
  if (Device* d = scene.system<Device>(); d && !d->packagedDataDir().empty()) return d->packagedDataDir();
  return "assets";
}

bool Localization::loadFile(const std::string& path) {
  if (folder_.empty()) {
    // The folder of a table loaded by hand: its other languages sit beside it.
    const std::string::size_type slash = path.rfind("/i18n/");
    if (slash != std::string::npos) folder_ = path.substr(0, slash);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::error("localisation table " + path + " cannot be read");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return loadText(ss.str());
}

bool Localization::loadText(std::string_view text) {
  // Parsing without exceptions: malformed text comes back as a discarded value, and the old table
  // is still untouched when it is rejected.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::error("localisation table is not a JSON object");
    return false;
  }
  table_.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.value().is_string()) table_[it.key()] = it.value().get<std::string>();
    else log::error("localisation tag '" + it.key() + "' is not a text; skipped");
  }
  return true;
}

std::string Localization::Get(std::string_view tag) const {
  auto it = table_.find(tag);
  if (it != table_.end()) return it->second;
  if (reported_.insert(std::string(tag)).second)
    log::error("localisation: no text for tag '" + std::string(tag) + "'; the tag is shown");
  return std::string(tag);
}

std::string Localization::Format(std::string_view tag, const std::vector<std::string>& args) const {
  bool unfilled = false;
  std::string out = formatText(Get(tag), args, &unfilled);
  // The "{}" prefix keeps this entry apart from the one Get makes for a missing tag in the same
  // set.
  if (unfilled && reported_.insert("{}" + std::string(tag)).second)
    log::error("localisation: the text of tag '" + std::string(tag) + "' has a placeholder with no argument (" +
               std::to_string(args.size()) + " given)");
  return out;
}

std::string formatText(std::string_view pattern, const std::vector<std::string>& args, bool* unfilled) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      std::size_t close = pattern.find('}', i + 1);
      // One to three characters may stand between the braces, so "{999}" is considered while "{}"
      // and "{1000}" are copied as they are.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
        std::size_t n = 0;
        bool digits = true;
        for (std::size_t k = i + 1; k < close; ++k) {
          if (pattern[k] < '0' || pattern[k] > '9') digits = false;
          else n = n * 10 + std::size_t(pattern[k] - '0');
        }
        if (digits && n < args.size()) {
          out += args[n];
          // The loop's own step then passes the closing brace. The inserted argument is not
          // scanned, so a "{1}" inside it stays literal.
          i = close;
          continue;
        }
        if (digits && unfilled) *unfilled = true;
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

}  // namespace engine
