#pragma once
// Promotion of the publisher's other games, as the host application allows it: a banner-style
// strip whose picture shows only when showing other applications is allowed
// (`buttonBannerScript`), and a button for each of the seven other games that opens the game's
// store page in the system browser (`PromotionButtonScript`), deactivated when it is not allowed.
// The games' names and store pages are settings of the build (assets/config/Promotions.json).
//
//   auto& strip = stripObject.addComponent<klotski::buttonBannerScript>();
//   auto& b = buttonObject.addComponent<klotski::PromotionButtonScript>();   // after its Button
//   b.storePage = settings.games[i].storePage;
//   klotski::setStorePageOpener([](const std::string& url) { ... });         // the program's browser
//
// Both ask the host bridge (`AndroidUtil::isCanShareOther()`) when their component first runs.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json_io.hpp"

namespace klotski {

struct PromotedGame {
  std::string name;       // as its button shows it (a short name)
  std::string storePage;  // the address of its store page (http or https)
};
ENGINE_JSON_RECORD(PromotedGame, name, storePage)

struct PromotionSettings {
  std::vector<PromotedGame> games;  // at most kPromotedGames are shown
};
ENGINE_JSON_RECORD(PromotionSettings, games)

inline constexpr std::size_t kPromotedGames = 7;

// A missing or damaged file is logged and gives no games; games past the seventh are left out.
PromotionSettings loadPromotionSettings(const std::string& path);

// Opens a web address in the system browser (the program sets it; none: the press is logged).
using StorePageOpener = std::function<void(const std::string& url)>;
void setStorePageOpener(StorePageOpener opener);

// Hands the address to the browser when it is a web address (http:// or https:// with a host, no
// spaces or control characters); anything else is an error line and nothing is opened.
bool openStorePage(const std::string& url);

// The banner-style strip: its picture is switched off when showing other applications is not
// allowed.
class buttonBannerScript : public engine::Component {
 public:
  void start() override;
};

// A promotion button: registers its press handler and deactivates its object when showing other
// applications is not allowed; a press opens the store page.
class PromotionButtonScript : public engine::Component {
 public:
  std::string storePage;

  void start() override;
  void OnPress();
};

}  // namespace klotski
