/*
 * Opens the privacy panel from start() while due() holds; agreed() writes the key that makes due()
 * false at later starts. Without a settings store nothing is due.
 */
#include "game/startup/privacy_at_first_start.hpp"

#include "engine/core/log.hpp"
#include "game/platform/android_util.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

bool PrivacyAtFirstStart::due() const {
  return settings && !settings->hasKey(kAgreedKey) && AndroidUtil::iSShowPrivacyPolicy() == 1;
}

void PrivacyAtFirstStart::agreed() {
  // Only the key's presence counts, so a repeated agreement writes nothing.
  if (settings && !settings->hasKey(kAgreedKey)) settings->setInt(kAgreedKey, 1);
}

void PrivacyAtFirstStart::start() {
  if (!due()) return;
  UIController* ui = UIController::instance;
  if (!ui || !ui->privacyPanel) {
    engine::log::error("PrivacyAtFirstStart: no privacy panel in this scene");
    return;
  }
  ui->privacyPanel->Show();
}

}  // namespace klotski
