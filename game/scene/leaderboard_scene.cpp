/*
 * Builds the online leaderboard's scene objects and wires them to one another, leaving the online
 * work to the components it creates. buildLeaderboardScene sets up the client host first, then the
 * panels, then the hooks that run after a win. The login dialog holds three parts that share one
 * frame, and their buttons call the login, entry and confirmation components. Pointers to what was
 * built are gathered in one LeaderboardScene, where a null field means that its part was not
 * built. connectLeaderboardControls comes later, because it needs screens and play controls that
 * already exist.
 */
#include "game/scene/leaderboard_scene.hpp"

#include <sys/utsname.h>

#include "engine/core/scene.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/localized_text.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/online/confirm_display_name.hpp"
#include "game/online/input_display_name.hpp"
#include "game/online/leader_board_data_source_mgr.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/online/leaderboard_manager.hpp"
#include "game/online/leaderboard_settings.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/online/play_fab_login.hpp"
#include "game/platform/android_util.hpp"
#include "game/protocol/leaderboard_api.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/game_screens.hpp"
#include "game/scene/panel_art.hpp"
#include "game/scene/panel_widgets.hpp"
#include "game/scene/play_screen.hpp"
#include "game/scene/screen_widgets.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"
#include "services/gameservices/local_game_services.hpp"

namespace klotski {
namespace {

using namespace panel_widgets;

// Wraps the plain struct in a component, so the "Leaderboard" scene object owns it and the
// reference returned by buildLeaderboardScene stays valid as long as that object keeps the
// component.
struct LeaderboardSceneHolder : engine::Component {
  LeaderboardScene data;
};

class LeaderboardLoginPanel : public UiPanel {
 public:
  // buildLoginPanel registers the back key action under this same name.
  LeaderboardLoginPanel() { screenName = "LeaderBoardLogin"; }
};

// If uname fails, both host fields keep the values they had. On success the system name and
// release are joined by a space, so "Linux" and "6.1.0" give "Linux 6.1.0".
void describeDevice(LeaderboardHost& host) {
  utsname u{};
  if (uname(&u) == 0) {
    host.operatingSystem = std::string(u.sysname) + " " + u.release;
    host.deviceModel = u.machine;
  }
}

// Without the "UICanvas/Panels" layer this returns before touching lb or the controller, so the
// login pointers in lb all stay null. Otherwise it builds the parts, links the components,
// switches off what must start hidden and fills lb last.
void buildLoginPanel(LeaderboardScene& lb, engine::Scene& scene, UIController& controller) {
  GameObject* layer = scene.findPath("UICanvas/Panels");
  if (!layer) return;
  GameObject* p = nullptr;
  GameObject& root = dialog(*layer, "LeaderBoardLogin", {900, 760}, p);
  auto& panel = root.addComponent<LeaderboardLoginPanel>();
  auto& login = root.addComponent<PlayFabLogin>();
  engine::localize("txtLeaderboardTitle", text(*p, "Title", {800, 100}, {0, 290}, 64, palette::kGold, ""));

  GameObject& loginPart = fill(*p, "LoginPanel");
  engine::localize("txtLeaderboardLogin", text(loginPart, "Text", {760, 300}, {0, 60}, 46, palette::kPaper, "", true));
  ButtonParts ok = woodButton(loginPart, "OkButton", {340, 124}, {0, -230}, "", kGreen);
  engine::localizeButton("txtLeaderboardLoginButton", *ok.button);

  // The name entry: its text field comes first, so the component finds it when it is created.
  GameObject& namePart = fill(*p, "InputDisplayNamePanel");
  engine::localize("txtLeaderboardNameIntro", text(namePart, "Text", {780, 170}, {0, 150}, 44, palette::kPaper, "", true));
  engine::InputField& nameField = textField(namePart, "NameInput", {780, 120}, {0, -10}, "");
  engine::localize("txtLeaderboardNameHint", *nameField.placeholder);
  nameField.characterLimit = int(leaderboard_api::kMaxDisplayName);
  nameField.textComponent->shrinkToFit = true;
  engine::localize("txtLeaderboardNameRule",
                   text(namePart, "Rule", {780, 60}, {0, -108}, 34, palette::kPaper.scaled(0.85f), ""));
  ButtonParts nameOk = woodButton(namePart, "OkButton", {340, 124}, {0, -230}, "", kGreen);
  engine::localizeButton("txtLeaderboardNameOk", *nameOk.button);
  GameObject& confirmPart = fill(*p, "ConfirmDisplayNamePanel");
  engine::localize("txtLeaderboardConfirmIntro",
                   text(confirmPart, "Text", {780, 170}, {0, 150}, 44, palette::kPaper, "", true));
  engine::InputField& confirmField = textField(confirmPart, "NameInput", {780, 120}, {0, -30}, "");
  // The confirmation only displays the name; typing happens in the entry part's field.
  confirmField.readOnly = true;
  confirmField.characterLimit = int(leaderboard_api::kMaxDisplayName);
  confirmField.textComponent->shrinkToFit = true;
  ButtonParts back = woodButton(confirmPart, "BackButton", {300, 124}, {-180, -230}, "", kButtonWood);
  engine::localizeButton("txtLeaderboardConfirmBack", *back.button);
  ButtonParts confirmOk = woodButton(confirmPart, "OkButton", {300, 124}, {180, -230}, "", kGreen);
  engine::localizeButton("txtLeaderboardConfirmOk", *confirmOk.button);

  auto& entry = namePart.addComponent<InputDisplayName>();
  auto& confirm = confirmPart.addComponent<ConfirmDisplayName>();
  // Entry and confirmation point at each other, so both components must exist before either link
  // is set.
  entry.confirmDisplayName = &confirm;
  entry.okButton = &nameOk.button->gameObject();
  entry.tooShortTag = "txtNameTooShort";
  entry.tooLongTag = "txtNameTooLong";
  entry.badCharactersTag = "txtNameBadCharacters";
  confirm.inputDisplayName = &entry;
  confirm.okButton = &confirmOk.button->gameObject();
  confirm.closeButton = &back.button->gameObject();
  // Reuses the entry's tag, so it has to come after badCharactersTag is set above.
  confirm.badNameTag = entry.badCharactersTag;
  // entry and confirm are references to components, so these captures reach the components
  // themselves and not locals that end with this function. The components sit under the same
  // dialog root as the buttons that call them.
  onClick(nameOk.button, [&entry] { entry.InputDisplayNameOK(); });
  onClick(confirmOk.button, [&confirm] { confirm.ConfirmtDisplayNameOK(); });
  onClick(back.button, [&confirm] { confirm.ConfirmtDisplayNameClose(); });
  // A child of the dialog rather than of one part, so it stays available whichever of the three
  // parts is showing.
  GameObject& closeObject = box(*p, "CloseButton", {96, 96}, {-28, -28}, {1, 1}, {1, 1});
  image(closeObject, closeCrossPicture());
  auto& close = closeObject.addComponent<engine::Button>();

  login.loginPanel = &loginPart;
  login.inputDisplayNamePanel = &namePart;
  login.confirmDisplayNamePanel = &confirmPart;
  login.okButton = &ok.button->gameObject();
  login.closeButton = &closeObject;
  // Asks for the account info to come back with the login result.
  login.InfoRequestParams.GetUserAccountInfo = true;
  login.closePanel = [&panel] { panel.Hide(); };
  onClick(ok.button, [&login] { login.OnOkButtonPressed(); });
  onClick(&close, [&login] { login.OnCloseButtonPressed(); });
  // Starting state: inside the dialog only the login part is left active, and the dialog itself is
  // off until something shows the panel.
  namePart.setActive(false);
  confirmPart.setActive(false);
  root.setActive(false);

  controller.leaderBoardLogin = &panel;
  // The back key: from the confirmation back to the entry, otherwise the panel closes.
  controller.SetBackKeyAction(panel.screenName, [&panel, &confirm, &confirmPart] {
    // While a submission is running this test fails, so the back key hides the whole panel instead
    // of reopening the entry.
    if (confirmPart.activeInHierarchy() && !confirm.submitting()) {
      confirmPart.setActive(false);
      if (confirm.inputDisplayName) confirm.inputDisplayName->gameObject().setActive(true);
      return;
    }
    panel.Hide();
  });
  // Reached only when the layer was found, so a non-null loginPanel means the other login fields
  // are set too.
  lb.loginPanel = &panel;
  lb.login = &login;
  lb.loginOk = ok.button;
  lb.loginClose = &close;
  lb.nameEntry = &entry;
  lb.nameField = &nameField;
  lb.nameOk = nameOk.button;
  lb.confirm = &confirm;
  lb.confirmField = &confirmField;
  lb.confirmOk = confirmOk.button;
  lb.confirmBack = back.button;
}

}  // namespace

// game.scene must be set, as it is dereferenced untested; the game manager, UI and play screen may
// be missing, and their parts are then skipped or fall back to a default.
LeaderboardScene& buildLeaderboardScene(GameScene& game) {
  engine::Scene& scene = *game.scene;
  engine::GameObject& object = scene.createObject("Leaderboard");
  LeaderboardScene& lb = object.addComponent<LeaderboardSceneHolder>().data;

  LeaderboardSettings settings = LeaderboardSettings::load(game.options.assetsDir);
  // Each option overrides its own field only when it isn't empty: a title ID given without an
  // endpoint replaces the title and keeps the loaded endpoint.
  if (!game.options.leaderboardEndpoint.empty()) settings.endpoint = game.options.leaderboardEndpoint;
  if (!game.options.leaderboardTitleId.empty()) settings.titleId = game.options.leaderboardTitleId;

  auto& host = object.addComponent<LeaderboardHost>();
  host.settings = game.settings;
  engine::Device* device = scene.system<engine::Device>();
  // With no device system in the scene the network counts as reachable, so requests are not held
  // back by a missing check.
  host.networkReachable = [device] { return !device || device->networkReachable(); };
  // The raw pointer is taken now, so a manager created after this call would not be seen and the
  // star total would stay 0.
  GameManager* gm = game.gameManager.get();
  host.totalStars = [gm] { return gm ? gm->GetTotalStarEarnAllMode() : 0; };
  // The Android ID is the host's (through the bridge); the unique identifier the engine's.
  engine::SettingsStore* store = game.settings;
  host.androidId = [] { return AndroidUtil::getAndroidId(); };
  host.deviceUniqueIdentifier = [store] { return engine::Device::identifierIn(store); };
  describeDevice(host);
  // The timeout is configured in seconds and passed on in thousandths, so 15 becomes 15000.
  host.api = std::make_unique<PlayFabClientAPI>(
      PlayFabClientAPI::Options{settings.endpoint, settings.titleId, settings.timeoutSeconds * 1000},
      scene.mainThreadQueue());
  // Needs the host's check assigned above, so that host and API answer alike about the network.
  host.api->networkReachable = host.networkReachable;
  lb.host = &host;
  lb.rows = &object.addComponent<LeaderBoardDataSourceMgr>();

  // Without a UI controller neither panel is built, yet the host, the row store and the win hooks
  // are still set up.
  if (game.ui && game.ui->controller) {
    buildLoginPanel(lb, scene, *game.ui->controller);
    buildLeaderboardBoard(lb, game);
  }
  // The platform boards' game services (nothing in the game chooses those boards).
  lb.gameServices = &scene.createObject("GameServices").addComponent<LocalGameServices>();
  host.social = lb.gameServices;

  // A win uploads the stars when a display name is stored on the device.
  if (game.play && game.play->playing) {
    // The hooks capture nothing and look up the singletons when called, so no leaderboard pointer
    // is kept in the play screen. The upload takes the same Authenticate route as the board's
    // button, told apart by the mode.
    GameplayHooks& hooks = game.play->playing->hooks;
    hooks.rememberedDisplayName = [] { return PlayFabAuthServiceForManager::Instance().RememberMeDisplayNameId(); };
    hooks.uploadScore = [] { LeaderboardManager::getInstance().Authenticate(LeaderboarMode::UPLOAD_SCORE); };
  }
  return lb;
}

// The two controls are independent: a missing main screen button doesn't stop the rank control
// from being made. The rank control also needs game.leaderboard set, since its pointer is stored
// there.
void connectLeaderboardControls(GameScene& game) {
  if (game.screens && game.screens->leaderboardButton)
    game.screens->connectControl(*game.screens->leaderboardButton,
                                 [] { LeaderboardManager::getInstance().Authenticate(LeaderboarMode::SHOW_BOARD); });
  // The play screen's rank control, under the board beside the exit: the booster bar's way to
  // the board.
  if (!game.play || game.play->controls.empty() || !game.leaderboard) return;
  // The first control's parent serves as the row, so the new button is placed in the same
  // coordinates as the existing controls.
  engine::GameObject* row = game.play->controls.front()->gameObject().parent();
  if (!row) return;
  engine::Button& rank = screen::button(*row, "RankButton", 3.45f, -0.66f, 1.0f, 0.46f, "", screen::kButtonFace, true);
  engine::localizeButton("txtLeaderboardRankButton", rank);
  BoosterManager* boosters = game.play->boosters;
  // The booster manager is read once, when the button is made; if it was null then, a tap does
  // nothing.
  screen::onTap(rank, [boosters] {
    if (boosters) boosters->OnRankShow();
  });
  game.leaderboard->rankButton = &rank;
}

}  // namespace klotski
