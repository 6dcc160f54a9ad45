/*
 * Keeps the settings panel's pictures, texts and optional rows in step with state held elsewhere,
 * which it reads through callbacks. Presses pass the input gate first, then act through the sound
 * manager or a callback. A full refresh runs on showing and after a language or added switch
 * changes, while the per-frame update redraws just the added switches.
 */
#include "game/ui/setting_screen.hpp"

#include "engine/core/game_object.hpp"
#include "game/ui/sound_manager.hpp"

namespace klotski {

std::string SettingScreen::languageName(const std::string& language) {
  // Each language is named in itself, so a player can find their own.
  return language == "en" ? "English" : "简体中文";
}

void SettingScreen::AddSwitch(Switch s) {
  Switch* added = &switches_.emplace_back(std::move(s));
  if (added->button) {
    engine::Button* b = added->button;
    // The handler finds its switch by index because a later AddSwitch can reallocate the vector,
    // which would leave a captured pointer dangling.
    const size_t index = switches_.size() - 1;
    b->onClick.add([this, b, index] {
      if (!admitTap(&b->gameObject())) return;
      if (switches_[index].flip) switches_[index].flip();
      refresh();
    });
  }
  refresh();
}

void SettingScreen::OnShowing(const engine::PopupValues& values) {
  // Runs before the base class, so the panel appears with current states and rows.
  refresh();
  UiPanel::OnShowing(values);
}

void SettingScreen::refresh() {
  if (sound) sound->refreshSwitchImages();
  showSwitches();
  if (languageText && language) languageText->text = languageName(language());
  // The rows are laid out again only when one of them really appeared or vanished. A row whose
  // callback is unset counts as not offered and is hidden.
  bool changed = false;
  const bool offered = realNameOffered && realNameOffered();
  if (realNameRow && realNameRow->activeSelf() != offered) {
    realNameRow->setActive(offered);
    changed = true;
  }
  const bool promoted = promotionsAllowed && promotionsAllowed();
  if (promotionRow && promotionRow->activeSelf() != promoted) {
    promotionRow->setActive(promoted);
    changed = true;
  }
  if (changed && layoutRows) layoutRows();
}

void SettingScreen::showSwitches() {
  // A switch without an isOn callback shows the off picture.
  for (const Switch& s : switches_)
    if (s.image) s.image->picture = s.isOn && s.isOn() ? switchOn : switchOff;
}

void SettingScreen::update(float dt) {
  UiPanel::update(dt);
  showSwitches();
}

void SettingScreen::OnMusicPressed() {
  if (!admitTap(musicButton ? &musicButton->gameObject() : nullptr)) return;
  if (sound) sound->OnEventMusic();
}

void SettingScreen::OnSoundPressed() {
  if (!admitTap(soundButton ? &soundButton->gameObject() : nullptr)) return;
  if (sound) sound->OnEventSound();
}

void SettingScreen::OnLanguagePressed() {
  if (!admitTap(languageButton ? &languageButton->gameObject() : nullptr)) return;
  if (switchLanguage) switchLanguage();
  // The language name and the other states are read again after the switch, so the panel shows the
  // new language at once.
  refresh();
}

void SettingScreen::OnRealNamePressed() {
  if (!admitTap(realNameButton ? &realNameButton->gameObject() : nullptr)) return;
  if (openRealName) openRealName();
}

void SettingScreen::OnCloseButtonPressed() {
  if (!admitTap(closeButton ? &closeButton->gameObject() : nullptr)) return;
  Hide();
}

}  // namespace klotski
