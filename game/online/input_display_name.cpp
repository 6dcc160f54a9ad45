/*
 * Takes the typed display name, refuses it with a message or hands it to the confirmation.
 * InputDisplayNameOK checks the form and masks listed words first, then picks one message in a
 * fixed order: empty, bad characters, listed word, length. The word list has to be in the shared
 * filter by then, which awake sees to.
 */
#include "game/online/input_display_name.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/toast.hpp"
#include "game/online/confirm_display_name.hpp"
#include "game/online/wordfilter/word_filter.hpp"
#include "game/online/word_list_loader.hpp"
#include "game/protocol/leaderboard_api.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

void InputDisplayName::LoadWordList() { loadWordList(WordFilter::Instance()); }

void InputDisplayName::findField() {
  if (!inputField) inputField = engine::InputField::firstIn(gameObject());
  // Without a field nothing is marked as done, so a later call searches again. Once listening_ is
  // set, the repeated calls from awake, start and the OK tap add no second listener, which would
  // show its toast twice.
  if (!inputField || listening_) return;
  listening_ = true;
  // What the field refuses as it is typed is said at once.
  inputField->onRefused.add([this](engine::InputField::Refusal why) {
    toastTag(why == engine::InputField::Refusal::TooLong ? tooLongTag : badCharactersTag);
  });
}

void InputDisplayName::awake() {
  findField();
  LoadWordList();
}

void InputDisplayName::start() { findField(); }

void InputDisplayName::toastTag(const std::string& tag) const {
  if (!tag.empty()) toast(engine::Localization::of(scene()).Get(tag));
}

void InputDisplayName::toast(const std::string& text) const {
  if (text.empty()) return;
  if (engine::Toast* t = engine::Toast::Instance()) t->Show(text, kToastSeconds);
}

void InputDisplayName::InputDisplayNameOK() {
  if (!admitButtonTap(scene(), okButton)) return;
  findField();
  const std::string name = engine::utf8::trim(inputField ? inputField->text() : std::string());
  namespace api = leaderboard_api;
  const api::DisplayNameCheck check = api::checkDisplayName(name);
  // Text that fails as NotText skips the filter, so it is not put through the UTF-16 conversion.
  const std::string masked =
      check == api::DisplayNameCheck::NotText
          ? name
          : engine::utf8::fromUtf16(WordFilter::Instance().replace(engine::utf8::toUtf16(name)));
  // Tested before the check result, so a name of blanks asks for a name instead of being called
  // too short.
  if (masked.empty()) return toast(kEnterNameText);
  if (check == api::DisplayNameCheck::NotText || check == api::DisplayNameCheck::ControlCharacter)
    return toastTag(badCharactersTag);
  // A masked word is recognised by its '*', so a name typed with '*' takes this branch as well.
  if (masked.find('*') != std::string::npos) {
    if (UIController::instance) UIController::instance->ShowAlertTip(kSensitiveBefore + masked + kSensitiveAfter);
    return;
  }
  // Length comes last: a short name with a listed word gets the alert, not the length toast.
  if (check == api::DisplayNameCheck::TooShort) return toastTag(tooShortTag);
  if (check == api::DisplayNameCheck::TooLong) return toastTag(tooLongTag);
  gameObject().setActive(false);
  if (confirmDisplayName) {
    confirmDisplayName->gameObject().setActive(true);
    confirmDisplayName->setInputName(name);
  }
}

}  // namespace klotski
