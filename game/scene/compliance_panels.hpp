#pragma once
// The compliance panels, built in code on the UI controller's canvas: the real-name verification
// screen (name and number fields, confirm, exit, the result line and the countdown), the
// age-rating notice (适龄提示) and the privacy panel with the privacy policy and the service
// agreement as scrolling texts; the two entry buttons on the main screen (the age badge and the
// privacy link, shown as the host configuration says) and the age badge on the play screen.
// Their texts come from assets/compliance/zh/ and the localisation table.
//
//   klotski::CompliancePanels& c = klotski::buildCompliancePanels(game);   // after the UI panels
//   klotski::RealNameVerifiedScript::OpenScreen();                          // e.g. from the settings
//   klotski::tapControl(*c.agree);
//
// Each panel opens through the screen stack, so the back key closes it (the privacy panel's open
// text view first; the verification screen not while its check is under way). The returned record lives as long as the scene.
#include "engine/core/game_object.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski {

struct GameScene;
class UiPanel;
class RealNameVerifiedScript;
class CountDownWidget;

struct CompliancePanels {
  // Names on the screen stack.
  static constexpr const char* kRealNameVerify = "RealNameVerify";
  static constexpr const char* kAgeTips = "AgeTips";
  static constexpr const char* kPrivacy = "Privacy";

  // The real-name verification screen.
  UiPanel* realName = nullptr;
  RealNameVerifiedScript* verify = nullptr;
  engine::InputField* nameInput = nullptr;
  engine::InputField* codeInput = nullptr;
  engine::Button* confirm = nullptr;
  engine::Button* exit = nullptr;
  engine::UiText* resultTips = nullptr;
  CountDownWidget* countDown = nullptr;

  // The age notice.
  UiPanel* ageTips = nullptr;
  engine::Button* ageTipsClose = nullptr;
  engine::ScrollRect* ageTipsText = nullptr;

  // The privacy panel and its text views.
  UiPanel* privacy = nullptr;
  engine::Button* agree = nullptr;
  engine::Button* refuse = nullptr;
  engine::Button* showPolicy = nullptr;
  engine::Button* showAgreement = nullptr;
  engine::GameObject* policyView = nullptr;
  engine::GameObject* agreementView = nullptr;
  engine::Button* policyClose = nullptr;
  engine::Button* agreementClose = nullptr;
  engine::ScrollRect* policyText = nullptr;
  engine::ScrollRect* agreementText = nullptr;

  // The entry buttons (in the main screen's top left corner), and the play screen's age badge
  // (in its top left corner).
  engine::Button* ageTipButton = nullptr;
  engine::Button* privacyButton = nullptr;
  engine::Button* playAgeTipButton = nullptr;
};

CompliancePanels& buildCompliancePanels(GameScene& game);

}  // namespace klotski
