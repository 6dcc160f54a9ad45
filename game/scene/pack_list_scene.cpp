// The pack list as scene data: the header, the scroll list and the entry template (banner, name,
// progress, lock badge with the stars needed).
#include <string>

#include "engine/kit/localized_text.hpp"
#include "engine/kit/screen_manager.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/screen_parts.hpp"
#include "game/scene/screens_art.hpp"
#include "game/scene/screens_build.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/pack_screen.hpp"
#include "game/ui/screens/screen_ids.hpp"

namespace klotski::screens_build {

namespace {

using engine::Color;
using engine::GameObject;

constexpr float kEntryHeight = 270;
constexpr Color kWhite{255, 255, 255, 255};

// Adds a picture that ignores presses, so decoration lying over a button doesn't swallow its taps.
engine::UiImage& picture(GameObject& o, engine::PicturePtr p) {
  auto& image = o.addComponent<engine::UiImage>(kWhite, std::move(p));
  image.raycastTarget = false;
  return image;
}

// Runs once for each entry made from the template. It builds the widgets with placeholder texts
// and hands their pointers to the PackListItem, which has to know them before it can show a pack.
void buildEntry(GameObject& root, GameManager* gm) {
  auto& rt = root.addComponent<engine::RectTransform>();
  // Only the height is fixed; a width of 0 adds nothing to what the anchors span.
  rt.sizeDelta = {0, kEntryHeight};
  auto& item = root.addComponent<PackListItem>();
  item.gameManager = gm;
  item.bannerPicture = [](const PackBanner& b) { return screens_art::bannerPicture(b); };

  // The insets of 12 at top and bottom leave the banner 246 of the entry's 270 units, which keeps
  // neighbouring banners apart.
  GameObject& banner = parts::stretched(root, "Banner", 0, 0, 12, 12);
  item.banner = &banner.addComponent<engine::UiImage>(kWhite);  // takes the taps for the entry's button
  auto& button = root.addComponent<engine::Button>();
  button.targetGraphic = item.banner;
  PackListItem* ip = &item;
  parts::onTap(button, [ip] { ip->OnEventClicked(); });

  GameObject& name = parts::fixed(root, "Name", {0, 0.5f}, {0, 0.5f}, {600, 130}, {64, 0});
  item.gameModeText = &parts::textIn(name, "", 64, palette::kPaper, engine::TextAlign::Left);
  item.gameModeText->outline = 2;
  item.gameModeText->outlineColor = Color::rgb(0x2a1a0a);

  // The progress group and the lock badge share a place at the right.
  GameObject& slot = parts::fixed(root, "RightSlot", {1, 0.5f}, {1, 0.5f}, {280, 180}, {-40, 0});
  // Progress and the badge below both fill the slot and both are left active here; the item gets
  // them as showLevel and locked so that it can switch between them.
  GameObject& progress = parts::stretched(slot, "Progress");
  picture(progress, screens_art::platePicture());
  GameObject& caption = parts::fixed(progress, "Caption", {0.5f, 1}, {0.5f, 1}, {260, 56}, {0, -14});
  engine::localize("txtProgress", parts::textIn(caption, "", 36, palette::kPaper));
  GameObject& level = parts::fixed(progress, "LevelText", {0.5f, 0}, {0.5f, 0}, {260, 90}, {0, 18});
  item.levelText = &parts::textIn(level, "1/1", 60, palette::kGold);
  item.showLevel = &progress;

  GameObject& badge = parts::stretched(slot, "Locked");
  picture(badge, screens_art::platePicture());
  // Room for a four-digit requirement beside the star, clear of the plate's rounded rim.
  GameObject& lock = parts::fixed(badge, "Padlock", {0, 0.5f}, {0, 0.5f}, {84, 102}, {16, 0});
  picture(lock, screens_art::padlockPicture());
  GameObject& need = parts::fixed(badge, "Caption", {1, 1}, {1, 1}, {150, 56}, {-14, -20});
  engine::localize("txtNeed", parts::textIn(need, "", 36, palette::kPaper));
  // Star and number are measured from the badge's right edge: the star spans 176 to 130 units from
  // it and the number 128 to 16, a gap of 2. In the 280-wide slot the star starts at 104 from the
  // left, just past the padlock's end at 100.
  GameObject& star = parts::fixed(badge, "Star", {1, 0}, {1, 0}, {46, 46}, {-130, 40});
  // Made when the first entry is built and shared by all later ones.
  static const engine::PicturePtr lit = starPicture(true);
  picture(star, lit);
  GameObject& request = parts::fixed(badge, "StarRequest", {1, 0}, {1, 0}, {112, 80}, {-16, 24});
  // Left-aligned, so a short number stays next to the star instead of drifting to the rim.
  item.starRequestText = &parts::textIn(request, "0", 44, palette::kGold, engine::TextAlign::Left);
  item.locked = &badge;
}

}  // namespace

// Builds the frame of the screen but no entries: it leaves the screen a template and the container
// to put them in. gm and screens are kept as raw pointers by the handlers and the template, so
// both must outlive the screen.
PackScreen& buildPackScreen(GameObject& screensRoot, GameManager& gm, GameScreens& screens) {
  GameObject& o = screenRoot(screensRoot, "PackScreen");
  auto& screen = o.addComponent<PackScreen>();
  screen.id = kPackScreenId;
  screen.gameManager = &gm;
  screen.transition = engine::Screen::Transition::Slide;
  Header h = header(o, "");
  // The header is created with an empty title because the localized text is bound here.
  engine::localize("txtSelectLevel", *h.title);
  h.title->fontSize = 64;  // as the packs' titles on their level pages
  screens.packBackButton = h.back;
  screen.starAllModeText = h.stars;
  GameScreens* sp = &screens;
  parts::onTap(*h.back, [sp] { sp->Back(); });

  GameObject& view = parts::stretched(o, "PackScroll", kFrameInset, kFrameInset, kContentTop, kFrameInset);
  // Clips entries scrolled past the view, which would otherwise be drawn over the header.
  view.addComponent<engine::RectMask>();
  view.addComponent<engine::UiImage>(Color{0, 0, 0, 0});  // clear; a drag may start between the entries
  GameObject& content = view.addChild("Content");
  content.addComponent<engine::RectTransform>().sizeDelta = {0, 0};  // the view's width; the list sets the height
  auto& scroll = view.addComponent<engine::ScrollRect>();
  // The content's RectTransform has to be added before this lookup, or the scroll would get a null
  // content.
  scroll.content = content.getComponent<engine::RectTransform>();
  scroll.horizontal = false;
  scroll.vertical = true;
  screen.packScrollRect = &scroll;
  screen.packListContainer = &content;
  GameManager* gmp = &gm;
  // Captures only the manager's pointer, so the template can be run any number of times, each run
  // filling a fresh root.
  screen.entryTemplate = engine::Template{"PackEntry", [gmp](GameObject& root) { buildEntry(root, gmp); }};
  return screen;
}

}  // namespace klotski::screens_build
