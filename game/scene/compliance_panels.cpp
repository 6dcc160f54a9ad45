/*
 * Builds three hidden dialogs (real-name check, age notice, privacy) and the buttons that open the
 * last two, then hands the panels and their back-key actions to the UI controller. Each builder
 * lays out one dialog, wires its scripts and stores pointers to the controls in one shared record,
 * which a component in the scene holds. The dialogs go under the controller canvas's "Panels"
 * child if there is one, else straight on the canvas. The UI must exist before this runs; the main
 * and play screens must exist too if they are to carry the buttons.
 */
#include "game/scene/compliance_panels.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/localized_text.hpp"
#include "engine/render/painter.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/ui_image.hpp"
#include "game/compliance/age_tip_scripts.hpp"
#include "game/compliance/count_down_widget.hpp"
#include "game/compliance/privacy_scripts.hpp"
#include "game/compliance/real_name_verified_script.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/platform/android_util.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/play_screen.hpp"
#include "game/ui/screens/main_screen.hpp"
#include "game/scene/panel_widgets.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Keeps the record inside a scene component, so the reference handed out stays good until the
// holder object is destroyed. Nothing else has to own or free it.
struct CompliancePanelsHolder : engine::Component {
  CompliancePanels data;
};

// A text of assets/compliance/zh/; a missing file is logged and shows nothing.
std::string complianceText(const std::string& assetsDir, const char* file) {
  // The folder is fixed, so these long texts come from the same files whatever language the labels
  // around them use.
  const std::filesystem::path path = std::filesystem::path(assetsDir) / "compliance" / "zh" / file;
  // Binary mode passes the bytes through unchanged, line ends and multi-byte characters included.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::log::error("compliance text missing: " + path.string());
    return {};
  }
  std::ostringstream text;
  // An empty file puts no characters in and sets the stream's fail bit, but str() still gives an
  // empty string, so the caller needs no special case.
  text << in.rdbuf();
  return text.str();
}

// The age badge: a green plate with "8+".
engine::PicturePtr ageBadgePicture() {
  // Made on the first call and shared by each badge after that, on the notice, the entries and the
  // play screen. The drawing scales with the size asked for, except the rim, which stays 5 wide:
  // at 100 × 100 the outer corner radius is 22 and the inner one 17.6.
  static const engine::PicturePtr p = engine::Picture::make([](engine::Painter& paint, int w, int h) {
    const float r = float(h) * 0.22f;
    paint.roundedRect(engine::RectF{0, 0, float(w), float(h)}, r, Color::rgb(0x1f5a38));
    paint.gradientRect(engine::RectF{5, 5, float(w) - 10, float(h) - 10}, r * 0.8f, Color::rgb(0x3f9a62),
                       Color::rgb(0x2e7d4f));
  });
  return p;
}

// The countdown's plate: a dark rounded sheet where the confirm button stood.
engine::PicturePtr countDownPlatePicture() {
  static const engine::PicturePtr p = engine::Picture::make([](engine::Painter& paint, int w, int h) {
    // Alpha 120 of 255 covers a little under half, so the panel's wood shows through. The ends are
    // well rounded: a height of 130 gives a radius of 39.
    paint.roundedRect(engine::RectF{0, 0, float(w), float(h)}, float(h) * 0.3f, Color{30, 16, 6, 120});
  });
  return p;
}

// The real-name dialog. The order matters at the end: controls first, then the root is hidden,
// then the script is added and given its pointers, so that its first wake finds them set.
void buildRealName(CompliancePanels& c, GameScene& game, GameObject& layer, engine::Localization& loc) {
  GameObject* p = nullptr;
  // dialog() gives two objects: the root, which carries the UiPanel and is switched on and off as
  // a whole, and p, the sheet that the visible contents are placed on.
  GameObject& root = panel_widgets::dialog(layer, "RealNameVerify", {960, 1280}, p, 200);
  auto& panel = root.addComponent<UiPanel>();
  // The same constant is the key of this panel's back-key action in buildCompliancePanels, so the
  // two must stay equal.
  panel.screenName = CompliancePanels::kRealNameVerify;
  engine::localize("txtRealNameTitle", panel_widgets::text(*p, "Title", {800, 100}, {0, 545}, 66, palette::kGold, ""));
  auto& intro = engine::localize("txtRealNameIntro", panel_widgets::text(*p, "Intro", {800, 150}, {0, 410}, 40, palette::kPaper, "", true));
  intro.vAlign = engine::TextVAlign::Top;

  engine::localize("txtRealNameName", panel_widgets::text(*p, "NameLabel", {200, 110}, {-295, 240}, 46, palette::kPaper, "", false,
              engine::TextAlign::Left));
  c.nameInput = &panel_widgets::textField(*p, "NameInput", {580, 110}, {130, 240}, loc.Get("txtRealNameNameHint"));
  c.nameInput->characterLimit = 20;
  engine::localize("txtRealNameNameHint", *c.nameInput->placeholder);
  engine::localize("txtRealNameNumber", panel_widgets::text(*p, "CodeLabel", {200, 110}, {-295, 100}, 46, palette::kPaper, "", false,
              engine::TextAlign::Left));
  c.codeInput = &panel_widgets::textField(*p, "CodeInput", {580, 110}, {130, 100}, loc.Get("txtRealNameNumberHint"));
  c.codeInput->characterLimit = 18;
  engine::localize("txtRealNameNumberHint", *c.codeInput->placeholder);

  // Starts empty. Its room runs from y 25 down to -205, between the number field's lower edge at
  // 45 and the confirm button's upper edge at -245, so a long answer can wrap without touching
  // either.
  c.resultTips = &panel_widgets::text(*p, "ResultTips", {800, 230}, {0, -90}, 42, palette::kGold, "", true);

  panel_widgets::ButtonParts confirm =
      panel_widgets::woodButton(*p, "ConfirmButton", {440, 130}, {0, -310}, "", panel_widgets::kGreen, 54);
  engine::localizeButton("txtRealNameConfirm", *confirm.button);
  c.confirm = confirm.button;
  // Same centre and height as the confirm button but 600 wide against 440, so the plate fills the
  // button's whole place. Move one and the other must follow.
  GameObject& widget = panel_widgets::box(*p, "CountDown", {600, 130}, {0, -310});
  widget.addComponent<engine::UiImage>(panel_widgets::kWhite, countDownPlatePicture());
  auto& countDown = widget.addComponent<CountDownWidget>();
  countDown.counterTimer = &widget.addComponent<CountTimer>();
  countDown.counterTxt = &panel_widgets::text(widget, "Label", {580, 120}, {0, 0}, 50, palette::kPaper, "");
  countDown.confrimBtn = c.confirm;
  // Comes after the timer, the label and the button are assigned, so the binding works on a
  // complete widget.
  countDown.bindTimer();
  // The countdown starts hidden and the confirm button visible.
  widget.setActive(false);
  c.countDown = &countDown;

  panel_widgets::ButtonParts exit =
      panel_widgets::woodButton(*p, "ExitButton", {440, 120}, {0, -490}, "", panel_widgets::kButtonWood);
  engine::localizeButton("txtRealNameExit", *exit.button);
  c.exit = exit.button;

  // Added while hidden: the script binds its controls when it first wakes, once they are set.
  root.setActive(false);
  auto& script = root.addComponent<RealNameVerifiedScript>();
  script.nameInput = c.nameInput;
  script.codeInput = c.codeInput;
  script.confirmBtn = c.confirm;
  script.exitBtn = c.exit;
  script.resultTxtTips = c.resultTips;
  script.countDownWidget = &countDown;
  script.services.settings = game.settings;
  // The script closes its screen through this hook and needs no knowledge of UiPanel. The capture
  // refers to the component itself, not to a local of this function, and that component sits on
  // the same object as the script.
  script.services.hideScreen = [&panel] { panel.Hide(); };
  c.verify = &script;
  c.realName = &panel;
}

// The age notice: badge and title on one line, the scrolling text below, one button to close it.
// The close action is wired here and not in the script, because it needs the scene for the tap
// check.
void buildAgeTips(CompliancePanels& c, GameScene& game, GameObject& layer, engine::Localization&) {
  GameObject* p = nullptr;
  GameObject& root = panel_widgets::dialog(layer, "AgeTipsPanel", {960, 1500}, p);
  auto& panel = root.addComponent<UiPanel>();
  panel.screenName = CompliancePanels::kAgeTips;
  auto& script = root.addComponent<AgeTipPanelScript>();
  GameObject& badge = panel_widgets::box(*p, "Badge", {150, 150}, {-330, 620});
  badge.addComponent<engine::UiImage>(panel_widgets::kWhite, ageBadgePicture());
  auto& badgeText = engine::localize("txtAgeTipBadge", panel_widgets::fill(badge, "Text").addComponent<engine::UiText>("", 70, panel_widgets::kWhite));
  badgeText.outline = 1;
  badgeText.outlineColor = Color::rgb(0x1f5a38);
  engine::localize("txtAgeTipTitle", panel_widgets::text(*p, "Title", {560, 110}, {40, 620}, 66, palette::kGold, ""));
  panel_widgets::ScrollingText body = panel_widgets::scrollingText(*p, "Text", {820, 1030}, {0, -20},
                                                   complianceText(game.options.assetsDir, "age_tip.txt"), 40,
                                                   palette::kPaper);
  c.ageTipsText = body.scroll;
  panel_widgets::ButtonParts close =
      panel_widgets::woodButton(*p, "CloseButton", {380, 120}, {0, -620}, "", panel_widgets::kGreen);
  engine::localizeButton("txtGotIt", *close.button);
  // A tap that admitButtonTap turns down does nothing. The scene is captured directly, so the
  // handler doesn't depend on the GameScene record.
  close.button->onClick.add([&script, &scene = *game.scene] {
    if (admitButtonTap(scene, nullptr)) script.onClose();
  });
  c.ageTipsClose = close.button;
  c.ageTips = &panel;
  root.setActive(false);
}

// A text view over the privacy panel: a title, the scrolling text and a way back.
GameObject& textView(GameObject& parent, const char* name, const std::string& title, const std::string& body,
                     engine::Localization&, engine::Button*& close, engine::ScrollRect*& scroll) {
  GameObject* p = nullptr;
  GameObject& view = panel_widgets::dialog(parent, name, {1000, 1760}, p, 120);
  // The text and the way back clear of the panel's gilt line (40 inside its edges).
  panel_widgets::text(*p, "Title", {840, 110}, {0, 770}, 62, palette::kGold, title).shrinkToFit = true;
  // The text spans y 710 to -650. The title ends at 715 and the back button begins at -685, so a
  // change to any of the three heights has to be checked against the other two.
  scroll = panel_widgets::scrollingText(*p, "Text", {860, 1360}, {0, 30}, body, 38, palette::kPaper).scroll;
  panel_widgets::ButtonParts back = panel_widgets::woodButton(*p, "CloseButton", {360, 120}, {0, -745}, "",
                                              panel_widgets::kButtonWood);
  engine::localizeButton("txtBack", *back.button);
  // The close button's containing object is the view itself.
  back.button->gameObject().setParent(&view);
  // Set again after the change of parent, so that the button's place is measured from the view and
  // doesn't depend on what the move did to the old position.
  back.button->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({0, -745});
  back.button->gameObject().addComponent<BtnCloseScript>();
  close = back.button;
  // Hidden until its button on the privacy panel opens it. The back-key action relies on this flag
  // to tell whether a view is open.
  view.setActive(false);
  return view;
}

// The privacy dialog: introduction, two buttons that open the texts, and below them refuse and
// agree. The scripts on the four buttons do the work; this function places them and links each
// text button to its view.
void buildPrivacy(CompliancePanels& c, GameScene& game, GameObject& layer, engine::Localization& loc) {
  GameObject* p = nullptr;
  GameObject& root = panel_widgets::dialog(layer, "PrivacyPanel", {960, 960}, p);
  auto& panel = root.addComponent<UiPanel>();
  panel.screenName = CompliancePanels::kPrivacy;
  // The first screen of a first start: the title fits its line and the introduction its room
  // above the buttons in either language (the English one takes six lines).
  auto& title = engine::localize("txtPrivacyTitle", panel_widgets::text(*p, "Title", {860, 110}, {0, 380}, 62, palette::kGold, ""));
  title.shrinkToFit = true;
  auto& intro = engine::localize("txtPrivacyIntro", panel_widgets::text(*p, "Intro", {840, 305}, {0, 165}, 38, palette::kPaper, "", true,
                            engine::TextAlign::Left));
  intro.vAlign = engine::TextVAlign::Top;

  panel_widgets::ButtonParts agreement = panel_widgets::woodButton(*p, "ServiceAgreementButton", {390, 110}, {-215, -100},
                                                   "", panel_widgets::kPanelWood.scaled(1.35f), 44);
  engine::localizeButton("txtServiceAgreement", *agreement.button);
  panel_widgets::ButtonParts policy = panel_widgets::woodButton(*p, "PrivacyPolicyButton", {390, 110}, {215, -100},
                                                "", panel_widgets::kPanelWood.scaled(1.35f), 44);
  engine::localizeButton("txtPrivacyPolicy", *policy.button);
  panel_widgets::ButtonParts refuse =
      panel_widgets::woodButton(*p, "DisagreeButton", {390, 130}, {-215, -300}, "", panel_widgets::kButtonWood, 46);
  engine::localizeButton("txtDisagree", *refuse.button);
  panel_widgets::ButtonParts agree =
      panel_widgets::woodButton(*p, "AgreeButton", {390, 130}, {215, -300}, "", panel_widgets::kGreen, 54);
  engine::localizeButton("txtAgree", *agree.button);
  // Paired by row, so two neighbours share one label size even when one caption is longer than the
  // other.
  panel_widgets::sameLabelSize(agreement.button->gameObject(), {agreement.button, policy.button});
  panel_widgets::sameLabelSize(refuse.button->gameObject(), {refuse.button, agree.button});
  agree.button->gameObject().addComponent<AgreeBtnScript>();
  refuse.button->gameObject().addComponent<NotAgreeBtnScript>();

  const std::string& assets = game.options.assetsDir;
  // The views are children of the root, not of the sheet p, so they disappear with the whole
  // dialog. textView fills in the close button and scroll area through its reference parameters.
  c.policyView = &textView(root, "PrivacyPolicyView", loc.Get("txtPrivacyPolicy"),
                           complianceText(assets, "privacy_policy.txt"), loc, c.policyClose, c.policyText);
  c.agreementView = &textView(root, "ServiceAgreementView", loc.Get("txtServiceAgreement"),
                              complianceText(assets, "service_agreement.txt"), loc, c.agreementClose, c.agreementText);
  // Done last because the scripts need the views, which are created after the buttons.
  policy.button->gameObject().addComponent<PrivatepolicylBtnScript>().scrollViewPrivatepolicy = c.policyView;
  agreement.button->gameObject().addComponent<ServiceprotoclBtnScript>().scrollViewServiceprotocol = c.agreementView;

  c.agree = agree.button;
  c.refuse = refuse.button;
  c.showPolicy = policy.button;
  c.showAgreement = agreement.button;
  c.privacy = &panel;
  root.setActive(false);
}

// The age badge in the top left corner of what it is put on; it opens the age notice and is
// shown as the host configuration says.
engine::Button& ageBadgeButton(GameObject& parent) {
  // Anchored to the parent's top left corner. With its centre at (64, -64) and a size of 104, the
  // badge keeps 12 clear of both edges on any screen size.
  GameObject& age = panel_widgets::box(parent, "AgeTipButton", {104, 104}, {64, -64}, {0, 1}, {0, 1});
  age.addComponent<engine::UiImage>(panel_widgets::kWhite, ageBadgePicture());
  auto& ageText = engine::localize("txtAgeTipBadge", panel_widgets::fill(age, "Text").addComponent<engine::UiText>("", 50, panel_widgets::kWhite));
  ageText.outline = 1;
  ageText.outlineColor = Color::rgb(0x1f5a38);
  auto& button = age.addComponent<engine::Button>();
  age.addComponent<AgeTipBtnScript>();
  return button;
}

// The age badge and the privacy link in the top left corner of the screen they are put on.
void buildEntries(CompliancePanels& c, GameObject& screen, engine::Localization&) {
  // One container for both entries, so that they can be reordered together by moving the badge's
  // parent.
  GameObject& entries = panel_widgets::fill(screen, "ComplianceEntries");
  c.ageTipButton = &ageBadgeButton(entries);

  GameObject& privacy = panel_widgets::box(entries, "PrivacyButton", {150, 104}, {182, -64}, {0, 1}, {0, 1});
  // Fully transparent: the button has an area of its own, but only the link's text is seen.
  privacy.addComponent<engine::UiImage>(Color{0, 0, 0, 0});
  auto& link = engine::localize("txtPrivacyEntry", panel_widgets::fill(privacy, "Text").addComponent<engine::UiText>("", 34, palette::kPaper));
  link.align = engine::TextAlign::Left;
  c.privacyButton = &privacy.addComponent<engine::Button>();
  privacy.addComponent<ServiceAndPrivacyShowBtnScript>();
}

}  // namespace

// game.scene and game.ui must be set, as they are used without a test; the main screen, the play
// screen and its boosters may be null.
CompliancePanels& buildCompliancePanels(GameScene& game) {
  engine::Scene& scene = *game.scene;
  GameObject& holderObject = scene.createObject("CompliancePanels");
  CompliancePanels& c = holderObject.addComponent<CompliancePanelsHolder>().data;
  engine::Localization& loc = engine::Localization::of(scene);

  GameObject& canvas = game.ui->canvas->gameObject();
  GameObject* panels = canvas.findChild("Panels");
  GameObject& layer = panels ? *panels : canvas;
  buildRealName(c, game, layer, loc);
  buildAgeTips(c, game, layer, loc);
  buildPrivacy(c, game, layer, loc);
  // On the main screen; without one (scenes built for a single screen), over everything.
  if (game.screens && game.screens->main) {
    buildEntries(c, game.screens->main->gameObject(), loc);
  } else {
    buildEntries(c, canvas, loc);
    // The parent is the container, so the privacy link moves along with the badge.
    if (panels) c.ageTipButton->gameObject().parent()->setSiblingIndex(panels->siblingIndex());  // under the panels
  }

  // The play screen's booster controls carry the badge too, left of the level's title (under
  // the popups, with the rest of the play screen's heading).
  if (game.play && game.play->canvas) {
    if (GameObject* hud = game.play->canvas->gameObject().find("Hud")) {
      // Stays null when there is no play canvas or no "Hud" on it, so users of the record must
      // test it.
      c.playAgeTipButton = &ageBadgeButton(*hud);
      if (game.play->boosters) game.play->boosters->ageTipObject = &c.playAgeTipButton->gameObject();
    }
  }

  UIController& ui = *game.ui->controller;
  ui.realNameVerify = c.realName;
  ui.ageTipsPanel = c.ageTips;
  ui.privacyPanel = c.privacy;
  // Copied to locals so that the back-key actions capture plain pointers by value and hold no
  // reference to the record or to this function's variables.
  UiPanel* realName = c.realName;
  UiPanel* ageTips = c.ageTips;
  UiPanel* privacy = c.privacy;
  // Not while a check is under way: closing the screen would end it and drop the service's
  // answer, and with it the count of a failed check.
  RealNameVerifiedScript* verify = c.verify;
  ui.SetBackKeyAction(CompliancePanels::kRealNameVerify, [realName, verify] {
    if (!verify->confirming()) realName->Hide();
  });
  ui.SetBackKeyAction(CompliancePanels::kAgeTips, [ageTips] { ageTips->Hide(); });
  GameObject* views[] = {c.policyView, c.agreementView};
  ui.SetBackKeyAction(CompliancePanels::kPrivacy, [privacy, views] {
    // One press closes one layer: with the policy open, the first press hides the policy and
    // returns, and the second finds no open view and hides the panel. The array is copied into the
    // action, so it outlives this call.
    for (GameObject* v : views)
      if (v->activeSelf()) {
        v->setActive(false);
        return;
      }
    privacy->Hide();
  });
  return c;
}

}  // namespace klotski
