#include "game/scene/ui_panels.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/kit/app_settings.hpp"
#include "engine/kit/deferred_builds.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/localized_text.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/panel_art.hpp"
#include "game/scene/panel_widgets.hpp"
#include "game/scene/play_screen.hpp"
#include "game/ui/alert_tips_script.hpp"
#include "game/ui/common_message_screen.hpp"
#include "game/ui/flowing_tips_script.hpp"
#include "game/ui/introduce_game_screen.hpp"
#include "game/ui/loading_tips_script.hpp"
#include "game/ui/popup_pause.hpp"
#include "game/ui/right_to_left_marquee_player.hpp"
#include "game/ui/shop_screen.hpp"
#include "game/ui/tip_view.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "game/ui/ui_controller.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace panel_widgets;

struct UiPanelsHolder : engine::Component {
  UiPanels data;
};

// Two buttons side by side, or the first alone in the middle.
std::function<void(bool)> pairLayout(GameObject* single, GameObject* other, float y, float gap) {
  return [single, other, y, gap](bool two) {
    auto* a = single->getComponent<engine::RectTransform>();
    auto* b = other->getComponent<engine::RectTransform>();
    float half = a->sizeDelta.x * 0.5f + gap * 0.5f;
    a->setAnchoredPosition({two ? half : 0, y});
    b->setAnchoredPosition({-half, y});
  };
}

// A message dialog's column: the title at the top, the buttons at the bottom and the message
// between them, as tall as its lines and never lower than `minMessage`; the panel grows with it,
// so a long message keeps its distance from the title and the buttons.
// From the panel's top: 35 to the title's box (90 high); from its bottom: 45 to the buttons'
// (120 high); 30 between the message and either.
constexpr float kTitleCentre = 80, kButtonsCentre = 105, kTitleRoom = 125, kButtonsRoom = 165, kGap = 30;

// The panel's height with a message `message` high.
constexpr float messagePanelHeight(float message) { return kTitleRoom + kGap + message + kGap + kButtonsRoom; }

std::function<void(bool)> messageLayout(GameObject* panel, engine::UiText* title, engine::UiText* message,
                                        GameObject* single, GameObject* other, float minMessage) {
  return [=](bool two) {
    constexpr float kLinesSpare = 20;  // a measure a little short of the drawing never cuts a line
    auto* mrt = message->gameObject().getComponent<engine::RectTransform>();
    const float width = mrt->sizeDelta.x;
    const float h = std::max(minMessage, measureUiText(*message, message->text, width).y + kLinesSpare);
    const float height = messagePanelHeight(h);
    auto* prt = panel->getComponent<engine::RectTransform>();
    prt->sizeDelta = {prt->sizeDelta.x, height};
    title->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({0, height / 2 - kTitleCentre});
    mrt->sizeDelta = {width, h};
    mrt->setAnchoredPosition({0, (kButtonsRoom - kTitleRoom) / 2});
    pairLayout(single, other, -height / 2 + kButtonsCentre, 50)(two);
  };
}

void buildAlert(UiPanels& ui, GameObject& layer, engine::Localization& loc) {
  GameObject* p = nullptr;
  // Built as tall as a message of a line or two lays it out, the size it is prepared at.
  constexpr float kMinMessage = 250;
  GameObject& root = dialog(layer, "AlertTips", {860, messagePanelHeight(kMinMessage)}, p);
  auto& alert = root.addComponent<AlertTipsScript>();
  alert.panel = p;
  alert.backdrop = root.findChild("Backdrop");
  engine::UiText& title = text(*p, "Title", {760, 90}, {0, 220}, 58, palette::kGold, "");
  engine::localize("txtAlertTitle", title);
  alert.txtTips = &text(*p, "Message", {740, 250}, {0, 20}, 46, palette::kPaper, "", true);
  ButtonParts yes = woodButton(*p, "YesButton", {320, 120}, {0, -195}, loc.Get("txtOK"), kGreen);
  ButtonParts no = woodButton(*p, "NoButton", {320, 120}, {-180, -195}, loc.Get("txtNo"), kButtonWood);
  alert.YesButton = &yes.button->gameObject();
  alert.NoButton = &no.button->gameObject();
  alert.YesButtonDesc = yes.label;
  alert.NoButtonDesc = no.label;
  alert.layoutButtons = messageLayout(p, &title, alert.txtTips, alert.YesButton, alert.NoButton, kMinMessage);
  onClick(yes.button, [&alert] { alert.OnOkButtonPressed(); });
  onClick(no.button, [&alert] { alert.OnNoButtonPressed(); });
  ui.alert = &alert;
  ui.alertYes = yes.button;
  ui.alertNo = no.button;
  root.setActive(false);
}

void buildMessage(UiPanels& ui, GameObject& layer, engine::Localization& loc) {
  GameObject* p = nullptr;
  constexpr float kMinMessage = 260;
  GameObject& root = dialog(layer, "CommonMessageScreen", {860, messagePanelHeight(kMinMessage)}, p);
  auto& m = root.addComponent<CommonMessageScreen>();
  m.panel = p;
  m.backdrop = root.findChild("Backdrop");
  m.txtTitle = &text(*p, "Title", {760, 90}, {0, 240}, 58, palette::kGold, "");
  m.txtMessage = &text(*p, "Message", {740, 260}, {0, 50}, 46, palette::kPaper, "", true);
  ButtonParts pos = woodButton(*p, "PositiveButton", {320, 120}, {0, -210}, loc.Get("txtOK"), kGreen);
  ButtonParts neg = woodButton(*p, "NegativeButton", {320, 120}, {-180, -210}, "", kButtonWood);
  m.positiveButton = &pos.button->gameObject();
  m.positiveText = pos.label;
  m.negativeButton = &neg.button->gameObject();
  m.negativeText = neg.label;
  m.layoutButtons = messageLayout(p, m.txtTitle, m.txtMessage, m.positiveButton, m.negativeButton, kMinMessage);
  onClick(pos.button, [&m] { m.OnPositiveButtonPressed(); });
  onClick(neg.button, [&m] { m.OnNegativeButtonPressed(); });
  ui.message = &m;
  ui.messagePositive = pos.button;
  ui.messageNegative = neg.button;
  root.setActive(false);
}

void buildLoading(UiPanels& ui, GameObject& layer, engine::Localization&) {
  GameObject* p = nullptr;
  GameObject& root = dialog(layer, "LoadingTips", {380, 400}, p, 110);
  auto& loading = root.addComponent<LoadingTipsScript>();
  loading.panel = p;
  loading.backdrop = root.findChild("Backdrop");
  loading.animationSeconds = 0.12f;
  GameObject& ring = box(*p, "Spinner", {220, 220}, {0, 40});
  auto& spinner = ring.addComponent<LoadingSpinner>();
  const int kDots = 12;
  for (int i = 0; i < kDots; ++i) {
    // Clockwise from the top, as a clock's hand turns.
    float a = float(i) / float(kDots) * 6.2831853f;
    GameObject& dot = box(ring, "Dot_" + std::to_string(i), {32, 32}, {std::sin(a) * 88, std::cos(a) * 88});
    image(dot, spinnerDotPicture());
    spinner.dots.push_back(&dot);
  }
  engine::localize("txtLoading", text(*p, "Text", {340, 70}, {0, -135}, 44, palette::kPaper, ""));
  ui.loading = &loading;
  ui.spinner = &spinner;
  root.setActive(false);
}

void buildToolUse(UiPanels& ui, GameObject& layer, engine::Localization& loc, const UiPanelsOptions& o) {
  GameObject* p = nullptr;
  GameObject& root = dialog(layer, "ToolUseQuery", {900, 1000}, p);
  auto& q = root.addComponent<ToolUseQueryScript>();
  q.panel = p;
  q.backdrop = root.findChild("Backdrop");
  q.txtTitle = &text(*p, "Title", {700, 100}, {0, 405}, 62, palette::kGold, loc.Get("txtUseTool"));
  GameObject& close = box(*p, "CloseButton", {100, 100}, {380, 430});
  image(close, closeCrossPicture());
  auto& closeButton = close.addComponent<engine::Button>();
  q.closeButton = &close;
  q.txtContent = &text(*p, "Content", {780, 230}, {0, 210}, 46, palette::kPaper, "", true);
  q.unlockcontent = &text(*p, "UnlockContent", {780, 90}, {0, 60}, 56, palette::kGold, "");
  q.unlockcontent->gameObject().setActive(false);

  ButtonParts video = woodButton(*p, "VideoButton", {600, 140}, {0, -130}, "", kGreen, 54);
  engine::localizeButton("txtWatchVideo", *video.button);
  video.button->disabledColor = kWhite;  // half opacity is the disabled look
  // The mark at the left, the label centred in the room beside it (a longer label, English,
  // would run into the mark).
  GameObject& mark = box(video.button->gameObject(), "VideoMark", {86, 70}, {-215, 0});
  image(mark, videoMarkPicture()).raycastTarget = false;
  video.label->gameObject().getComponent<engine::RectTransform>()->stretch(88, labelPadding({600, 140}), 0, 0);
  q.BtnRescueWithAds = video.button;

  ButtonParts gems = woodButton(*p, "GemsButton", {600, 140}, {0, -320}, "", kButtonWood, 54);
  q.gemsButton = &gems.button->gameObject();
  GameObject& icon = box(*q.gemsButton, "GemsIcon", {78, 72}, {-55, 0});
  image(icon, gemPicture()).raycastTarget = false;
  q.gemsIcon = &icon;
  q.txtRescueGemAmount = &text(*q.gemsButton, "GemAmount", {160, 100}, {82, 0}, 56, palette::kPaper,
                               std::to_string(o.rescueGameGemsAmount), false, engine::TextAlign::Left);
  q.txtRescueGemAmount->outline = 1;
  q.txtRescueGemAmount->outlineColor = kButtonWood.scaled(0.4f);
  gems.label->gameObject().setActive(false);

  q.ads = o.ads;
  q.currency = o.currency;
  q.rescueGameGemsAmount = o.rescueGameGemsAmount;
  q.hintGame = o.hintGame;
  onClick(video.button, [&q] { q.OnContinueWithWatchVideoButtonPressed(); });
  onClick(gems.button, [&q] { q.OnContinueWithGemsButtonPressed(); });
  onClick(&closeButton, [&q] { q.OnCloseButtonPressed(); });
  ui.toolUse = &q;
  ui.toolVideo = video.button;
  ui.toolGems = gems.button;
  ui.toolClose = &closeButton;
  root.setActive(false);
}

void buildShop(UiPanels& ui, GameObject& layer, engine::Localization&, const UiPanelsOptions& o) {
  GameObject* p = nullptr;
  GameObject& root = dialog(layer, "Shop", {780, 660}, p);
  auto& shop = root.addComponent<ShopScreen>();
  shop.panel = p;
  shop.backdrop = root.findChild("Backdrop");
  engine::localize("txtShopTitle", text(*p, "Title", {700, 100}, {0, 235}, 62, palette::kGold, ""));
  GameObject& icon = box(*p, "GemsIcon", {96, 88}, {-200, 90});
  image(icon, gemPicture());
  shop.balanceText = &text(*p, "Balance", {440, 90}, {90, 90}, 52, palette::kPaper, "", false, engine::TextAlign::Left);
  engine::localize("txtShopEmpty", text(*p, "Note", {700, 130}, {0, -45}, 42, palette::kPaper.scaled(0.85f), "", true));
  ButtonParts close = woodButton(*p, "CloseButton", {320, 120}, {0, -220}, "", kButtonWood);
  engine::localizeButton("txtClose", *close.button);
  shop.closeButton = &close.button->gameObject();
  shop.currency = o.currency;
  onClick(close.button, [&shop] { shop.OnCloseButtonPressed(); });
  ui.shop = &shop;
  ui.shopClose = close.button;
  root.setActive(false);
}

void buildIntroduce(UiPanels& ui, GameObject& layer, engine::Localization& loc) {
  GameObject* p = nullptr;
  GameObject& root = dialog(layer, "IntroduceGame", {940, 1800}, p);
  auto& intro = root.addComponent<IntroduceGameScreen>();
  intro.panel = p;
  intro.backdrop = root.findChild("Backdrop");
  engine::localize("txtIntroduceTitle", text(*p, "Title", {800, 100}, {0, 810}, 64, palette::kGold, ""));

  // A small board with 曹操 standing on the exit: what winning looks like.
  const float u = 54;  // pixels a cell
  GameObject& board = box(*p, "Board", {4.5f * u, 5.5f * u}, {0, 580});
  static const engine::PicturePtr boardArt = boardPicture();
  image(board, boardArt);
  GameObject& main = box(board, "MainBlock", {2 * u, 2 * u}, {0, -1.5f * u});
  static const engine::PicturePtr mainArt = lacqueredBlockPicture(blockLookOf(10).face);
  image(main, mainArt);
  auto& name = fill(main, "Name").addComponent<engine::UiText>(blockLookOf(10).name, 0.5f * u, palette::kGold);
  name.face = engine::FontFace::Kai;
  GameObject& general = box(board, "General", {1 * u, 2 * u}, {-1.5f * u, 1.5f * u});
  static const engine::PicturePtr generalArt = lacqueredBlockPicture(blockLookOf(11).face);
  image(general, generalArt);
  // Read downwards, as on the play field.
  auto& gname = fill(general, "Name").addComponent<engine::UiText>("关\n羽", 0.4f * u, palette::kGold);
  gname.face = engine::FontFace::Kai;
  gname.wrap = true;
  GameObject& arrow = box(board, "ExitArrow", {0.5f * u, 0.36f * u}, {0, -3.0f * u});
  static const engine::PicturePtr arrowArt = exitArrowPicture();
  image(arrow, arrowArt);

  // How to play, then the keyboard's keys.
  const char* steps[] = {"txtIntroduceDrag",  "txtIntroduceGoal", "txtIntroduceStars",
                         "txtIntroduceHints", "txtIntroduceKeys", "txtIntroduceShortcuts"};
  std::vector<engine::UiText*> stepTexts;
  for (int i = 0; i < 6; ++i) {
    auto& t = text(*p, std::string("Step_") + std::to_string(i), {820, 150}, {0, 0}, 40, palette::kPaper,
                   loc.Get(steps[i]), true, engine::TextAlign::Left);
    engine::localize(steps[i], t);
    t.vAlign = engine::TextVAlign::Top;
    stepTexts.push_back(&t);
  }
  // Each entry as tall as its lines in the language on view, one under the other from under the
  // board, with a gap between.
  intro.layoutTexts = [stepTexts] {
    constexpr float kTop = 395, kWidth = 820, kGap = 12;
    float top = kTop;
    for (engine::UiText* t : stepTexts) {
      const float h = measureUiText(*t, t->text, kWidth).y + t->fontSize * 0.25f;
      auto* rt = t->gameObject().getComponent<engine::RectTransform>();
      rt->setSize({kWidth, h});
      rt->setAnchoredPosition({0, top - h / 2});
      top -= h + kGap;
    }
  };
  // Laid out as the panel opens; done once after the first frame too, so that the texts are
  // measured by the time a player opens it.
  engine::DeferredBuilds::of(layer.scene()).add(intro.layoutTexts);
  ButtonParts close = woodButton(*p, "CloseButton", {360, 120}, {0, -775}, "", kGreen);  // above the gilt line
  engine::localizeButton("txtGotIt", *close.button);
  intro.closeButton = &close.button->gameObject();
  onClick(close.button, [&intro] { intro.OnCloseButtonPressed(); });
  ui.introduce = &intro;
  ui.introduceClose = close.button;
  root.setActive(false);
}

void buildTip(UiPanels& ui, GameObject& layer) {
  GameObject& root = box(layer, "TipView", {300, 120}, {540, 960}, {0, 0}, {0.5f, 0});
  auto& tip = root.addComponent<TipView>();
  tip.animationSeconds = 0.15f;
  image(root, balloonPicture());
  GameObject& t = root.addChild("Text");
  t.addComponent<engine::RectTransform>().stretch(tip.padding, tip.padding, tip.padding - 2, tip.padding + 2);
  tip.text = &t.addComponent<engine::UiText>("", 40, kInkText);
  tip.text->wrap = true;
  auto& b = root.addComponent<engine::Button>();
  b.onClick.add([&tip] { tip.OnTipPressed(); });
  ui.tip = &tip;
  root.setActive(false);
}

void buildFlowingTips(UiPanels& ui, GameObject& layer) {
  GameObject& root = fill(layer, "FlowingTips");
  GameObject& moving = box(root, "Moving", {720, 110}, {0, 0});
  auto& plate = image(moving, platePicture());
  plate.raycastTarget = false;
  plate.color.a = 230;
  auto& t = fill(moving, "Text").addComponent<engine::UiText>("", 46, Color{0, 0, 0, 255});
  auto& f = root.addComponent<FlowingTipsScript>();
  f.flowingTips = &t;
  f.rect = moving.getComponent<engine::RectTransform>();
  f.plate = &plate;
  ui.flowingTips = &f;
  root.setActive(false);
}

void buildMarquee(UiPanels& ui, GameObject& layer, engine::Localization& loc) {
  GameObject& strip = box(layer, "Marquee", {1080, 60}, {0, 0}, {0.5f, 1}, {0.5f, 1});
  image(strip, marqueeStripPicture()).raycastTarget = false;
  strip.addComponent<engine::RectMask>();
  const std::string line = loc.Get("txtMarquee");
  GameObject& content = box(strip, "Content", {1080, 60}, {0, 0}, {0, 0.5f}, {0, 0.5f});
  GameObject& textObject = content.addChild("Text");
  textObject.addComponent<engine::RectTransform>().stretch();
  auto& t = textObject.addComponent<engine::UiText>(line, 36, palette::kGold);
  t.align = engine::TextAlign::Left;
  // The strip is as wide as its text, and at least as wide as the marquee, so it comes back in
  // from beyond the right edge (measured when it is first shown, or after the first frame).
  engine::DeferredBuilds::of(layer.scene()).whenShown(strip, [&t, &content, line] {
    const float w = measureUiText(t, line, 0).x;
    content.getComponent<engine::RectTransform>()->sizeDelta = {std::max(1080.0f, w + 40), 60};
  });
  auto& m = strip.addComponent<RightToLeftMarqueePlayer>();
  m.content = content.getComponent<engine::RectTransform>();
  m.targetContent = textObject.getComponent<engine::RectTransform>();
  ui.marquee = &m;
  strip.setActive(false);
}

void buildBalanceButton(UiPanels& ui, GameObject& layer, const UiPanelsOptions& o) {
  GameObject& b = box(layer, "CurrencyBalanceButton", {260, 100}, {-24, -20}, {1, 1}, {1, 1});
  image(b, cachedButton(kPanelWood));
  auto& group = b.addComponent<engine::CanvasGroup>();
  GameObject& icon = box(b, "GemsIcon", {70, 64}, {-70, 0});
  image(icon, gemPicture()).raycastTarget = false;
  auto& count = text(b, "Count", {140, 80}, {45, 0}, 50, palette::kPaper, "0", false, engine::TextAlign::Left);
  auto& label = b.addComponent<CurrencyBalanceLabel>();
  label.text = &count;
  label.currency = o.currency;
  auto& button = b.addComponent<engine::Button>();
  ui.balanceButton = &button;
  ui.controller->currencyBalanceButton = &group;
  ui.controller->ShopButtonGemsIcon = &icon;
  b.setOpacity(0);
  b.setActive(false);
}

}  // namespace

// Each dialog's texts set and pictures painted in spare frames after the first (or as it first
// opens, if that comes sooner), so that its first opening does not wait on them.
void prepareDialogsAhead(UiPanels& ui) {
  engine::DeferredBuilds& later = engine::DeferredBuilds::of(ui.canvas->scene());
  engine::Canvas* canvas = ui.canvas;
  // The dialogs opened least often first: what is prepared ahead and not drawn yet goes oldest
  // first when the renderer's budget is short, so those are what a short budget leaves to paint.
  for (engine::Popup* p : {static_cast<engine::Popup*>(ui.introduce), static_cast<engine::Popup*>(ui.shop),
                           static_cast<engine::Popup*>(ui.tip), static_cast<engine::Popup*>(ui.loading),
                           static_cast<engine::Popup*>(ui.toolUse), static_cast<engine::Popup*>(ui.message),
                           static_cast<engine::Popup*>(ui.alert)}) {
    if (!p) continue;
    GameObject* o = &p->gameObject();
    ShopScreen* shop = p == ui.shop ? ui.shop : nullptr;
    later.whenShown(*o, [canvas, o, shop] {
      if (shop) shop->showBalance();  // the balance it would open with now
      canvas->prepare(*o);
    });
  }
  // The gems balance that the tool-use dialog and the shop show beside them.
  if (ui.balanceButton) {
    GameObject* o = &ui.balanceButton->gameObject();
    later.whenShown(*o, [canvas, o] { canvas->prepare(*o); });
  }
  // Dialogs whose texts are known ahead (the quit question is the message dialog with the quit
  // texts; the tool-use dialog says one of three things) get those set too, laid out as they open
  // with them, and put back; unless the dialog opened meanwhile: then it has its own. The texts are
  // taken when the step runs, in the language then in use.
  engine::Localization& loc = engine::Localization::of(canvas->scene());
  using Texts = std::vector<std::pair<engine::UiText*, std::string>>;
  auto ahead = [canvas](engine::Popup* p, std::function<Texts()> textsNow, std::function<void()> layOut) {
    return [canvas, p, textsNow = std::move(textsNow), layOut = std::move(layOut)] {
      if (p->gameObject().activeSelf()) return;
      Texts kept;
      for (const auto& [t, text] : textsNow()) {
        if (!t) continue;
        kept.emplace_back(t, t->text);
        t->text = text;
      }
      if (layOut) layOut();
      canvas->prepare(p->gameObject());
      for (auto& [t, text] : kept) t->text = text;
    };
  };
  if (CommonMessageScreen* m = ui.message)
    later.add(ahead(
        m,
        [m, &loc] {
          const UIController::QuitTexts quit = UIController::quitTexts(loc);
          return Texts{{m->txtTitle, quit.title}, {m->txtMessage, quit.message}, {m->positiveText, quit.positive},
                       {m->negativeText, quit.negative}};
        },
        [m] {
          if (m->layoutButtons) m->layoutButtons(true);
        }));
  if (ToolUseQueryScript* t = ui.toolUse)
    for (const char* reason : {ToolUseQueryScript::USE_HINT, ToolUseQueryScript::USE_UNLOCK, ToolUseQueryScript::USE_SKIN})
      later.add(ahead(
          t,
          [t, &loc, reason] {
            return Texts{{t->txtTitle, loc.Get("txtUseTool")}, {t->txtContent, ToolUseQueryScript::contentText(reason, loc)}};
          },
          nullptr));
}

UiPanels& buildUiPanels(engine::Scene& scene, const UiPanelsOptions& options) {
  GameObject& holderObject = scene.createObject("UIController");
  auto& holder = holderObject.addComponent<UiPanelsHolder>();
  UiPanels& ui = holder.data;
  engine::Localization& loc = engine::Localization::of(scene);
  ui.controller = &holderObject.addComponent<UIController>();
  UIController& c = *ui.controller;

  // Built inactive: the canvas takes its drawing pass by its order when it wakes.
  GameObject& canvasObject = scene.createObject("UICanvas");
  canvasObject.setActive(false);
  ui.canvas = &canvasObject.addComponent<engine::Canvas>();
  ui.canvas->order = options.canvasOrder;

  GameObject& banner = box(canvasObject, "BannerArea", {1080, 170}, {0, 0}, {0.5f, 0}, {0.5f, 0});
  banner.addComponent<engine::UiImage>(Color{0, 0, 0, 0}).raycastTarget = false;
  banner.addComponent<BannerAreaScript>();
  ui.bannerArea = &banner;
  buildMarquee(ui, canvasObject, loc);

  GameObject& panels = fill(canvasObject, "Panels");
  buildIntroduce(ui, panels, loc);
  buildToolUse(ui, panels, loc, options);
  buildShop(ui, panels, loc, options);
  buildMessage(ui, panels, loc);
  buildAlert(ui, panels, loc);
  buildLoading(ui, panels, loc);

  buildBalanceButton(ui, canvasObject, options);
  GameObject& tips = fill(canvasObject, "Tips");
  buildTip(ui, tips);
  buildFlowingTips(ui, tips);

  GameObject& effects = fill(canvasObject, "RuntimeEffects");
  c.RuntimeEffectSpawnParent = &effects;
  ui.rewardAnimation = engine::Template{"RewardAnimation", [](GameObject& root) {
                                          root.addComponent<engine::RectTransform>().setFixed(
                                              {0.5f, 0.5f}, {0.5f, 0.5f}, {72, 66});
                                          root.addComponent<engine::UiImage>(kWhite, gemPicture()).raycastTarget = false;
                                        }};
  c.rewardAnimation = &ui.rewardAnimation;

  canvasObject.setActive(true);

  GameObject& toastCanvas = scene.createObject("ToastCanvas");
  toastCanvas.setActive(false);
  toastCanvas.addComponent<engine::Canvas>().order = options.toastCanvasOrder;
  GameObject& toastObject = fill(toastCanvas, "Toast");
  ui.toast = &toastObject.addComponent<engine::Toast>();
  toastCanvas.setActive(true);

  c.toolUseQuery = ui.toolUse;
  c.alertTips = ui.alert;
  c.loadingTips = ui.loading;
  c.commonMessageScreen = ui.message;
  c.introduceScreen = ui.introduce;
  c.tipView = ui.tip;
  c.shopScreen = ui.shop;
  ShopScreen* shop = ui.shop;
  onClick(ui.balanceButton, [shop, &scene] {
    if (admitButtonTap(scene, nullptr)) shop->Show();
  });
  prepareDialogsAhead(ui);
  return ui;
}

UiPanels& buildGameUiPanels(GameScene& game) {
  UiPanelsOptions o;
  o.ads = game.rewardedAds;
  o.currency = game.currency.get();
  o.rescueGameGemsAmount =
      engine::loadAppSettings(game.options.assetsDir + "/config/AppSettings.json").rescueGameGemsAmount;
  UiPanels& ui = buildUiPanels(*game.scene, o);
  if (game.play) {
    ui.controller->pauseGameScreen = game.play->popupPause;
    // A dialog that opens over the field ends the drag of a held block, as its popups do.
    PlayingManager* field = game.play->playing;
    ui.controller->panelOpening = [field] {
      if (field) field->EndDrag();
    };
  }
  return ui;
}

}  // namespace klotski
