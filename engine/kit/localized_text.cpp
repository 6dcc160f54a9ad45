/*
 * Writes a tag's text into the text component on the same object. awake subscribes to language
 * changes, and each change runs apply again with the stored tag and arguments. The localize
 * functions create or reuse that binding.
 */
#include "engine/kit/localized_text.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/drawable.hpp"
#include "engine/widgets/ui_text.hpp"

namespace engine {

void LocalizedText::set(std::string tag, std::vector<std::string> args) {
  tag_ = std::move(tag);
  args_ = std::move(args);
  apply();
}

void LocalizedText::apply() {
  if (tag_.empty()) return;
  const Localization& loc = Localization::of(scene());
  // Without arguments the text skips formatting, so braces in it are shown as they are and no
  // unfilled placeholder is logged.
  std::string text = args_.empty() ? loc.Get(tag_) : loc.Format(tag_, args_);
  if (UiText* t = getComponent<UiText>()) t->text = std::move(text);
  else if (Drawable* d = getComponent<Drawable>()) d->text = std::move(text);
}

void LocalizedText::awake() {
  changed_ = Localization::of(scene()).onChanged([this] { apply(); });
  apply();
}

LocalizedText& localize(const std::string& tag, GameObject& object, std::vector<std::string> args) {
  // Reusing the binding keeps one per object; a second would write to the same text at every
  // switch.
  if (LocalizedText* existing = object.getComponent<LocalizedText>()) {
    existing->set(tag, std::move(args));
    return *existing;
  }
  LocalizedText& bound = object.addComponent<LocalizedText>(tag, std::move(args));
  bound.apply();  // at once, also while the object is still inactive
  return bound;
}

UiText& localize(const std::string& tag, UiText& text, std::vector<std::string> args) {
  localize(tag, text.gameObject(), std::move(args));
  return text;
}

void localizeButton(const std::string& tag, Component& button, std::vector<std::string> args) {
  if (UiText* label = button.gameObject().getComponentInChildren<UiText>()) {
    localize(tag, *label, std::move(args));
    return;
  }
  log::error("localisation: the control '" + button.gameObject().name() + "' has no text for tag '" + tag + "'");
}

}  // namespace engine
