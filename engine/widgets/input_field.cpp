#include "engine/widgets/input_field.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/input/input_router.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/ui_text.hpp"

namespace engine {

namespace utf8 {

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if (!continuation(c)) ++n;
  return n;
}

std::size_t prevBoundary(std::string_view s, std::size_t i) {
  i = std::min(i, s.size());
  if (i == 0) return 0;
  --i;
  while (i > 0 && continuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}

std::size_t nextBoundary(std::string_view s, std::size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && continuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

std::string trim(std::string_view s) {
  static constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  for (;;) {
    if (!s.empty() && isSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    else if (s.starts_with(kIdeographicSpace)) s.remove_prefix(kIdeographicSpace.size());
    else break;
  }
  for (;;) {
    if (!s.empty() && isSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    else if (s.ends_with(kIdeographicSpace)) s.remove_suffix(kIdeographicSpace.size());
    else break;
  }
  return std::string(s);
}

}  // namespace utf8

TextInput::TextInput(Scene& scene) : scene_(scene) {
  if (InputRouter* router = scene.system<InputRouter>()) {
    textSub_ = router->onText([this](const std::string& s) { typeText(s); });
    keySub_ = router->onKey([this](Key k) {
      switch (k) {
        case Key::Backspace: pressKey(TextKey::Backspace); break;
        case Key::Delete: pressKey(TextKey::Delete); break;
        case Key::Left: pressKey(TextKey::Left); break;
        case Key::Right: pressKey(TextKey::Right); break;
        case Key::Enter: pressKey(TextKey::Enter); break;
        default: break;
      }
    });
  }
}

TextInput& TextInput::of(Scene& scene) {
  if (TextInput* t = scene.system<TextInput>()) return *t;
  return scene.addSystem<TextInput>(scene);
}

void TextInput::focus(InputField* field) {
  if (focused_ == field) return;
  InputField* old = focused_;
  focused_ = field;
  if (old) old->setFocused(false);
  if (field) field->setFocused(true);
  // The on-screen keyboard and input method follow the focus.
  if (InputRouter* router = scene_.system<InputRouter>()) router->setTextInputActive(field != nullptr);
}

bool TextInput::handleEvent(const SDL_Event& e) {
  if (!focused_) return false;
  // Committed text and editing keys come through the input router; only the composition is here.
  if (e.type != SDL_TEXTEDITING) return false;
  setComposition(e.edit.text);
  return true;
}

void TextInput::typeText(std::string_view s) {
  if (focused_) focused_->insert(s);
}

void TextInput::setComposition(std::string_view s) {
  if (!focused_) return;
  focused_->composition_ = std::string(s);
  focused_->refresh();
}

void TextInput::pressKey(TextKey k) {
  if (focused_) focused_->key(k);
}

void InputField::setText(std::string_view s) {
  std::string clean;
  for (char c : s)
    if (c != '\n' && c != '\r') clean.push_back(c);
  if (characterLimit > 0) {
    std::size_t i = 0;
    for (int n = 0; n < characterLimit && i < clean.size(); ++n) i = utf8::nextBoundary(clean, i);
    clean.resize(i);
  }
  const bool changed = clean != text_;
  text_ = std::move(clean);
  caret_ = std::min(caret_, text_.size());
  if (!focused_) caret_ = text_.size();
  refresh();
  if (changed) onValueChanged.invoke(text_);
}

std::string InputField::trimmedText() const { return utf8::trim(text_); }

void InputField::insert(std::string_view s) {
  composition_.clear();
  std::string add;
  for (char c : s)
    if (c != '\n' && c != '\r') add.push_back(c);
  if (characterLimit > 0) {
    const std::size_t room = std::size_t(std::max(0, characterLimit - int(utf8::length(text_))));
    std::size_t i = 0;
    for (std::size_t n = 0; n < room && i < add.size(); ++n) i = utf8::nextBoundary(add, i);
    add.resize(i);
  }
  if (add.empty()) {
    refresh();
    return;
  }
  text_.insert(caret_, add);
  caret_ += add.size();
  blink_ = 0;
  refresh();
  onValueChanged.invoke(text_);
}

void InputField::key(TextKey k) {
  blink_ = 0;
  switch (k) {
    case TextKey::Backspace:
      if (caret_ > 0) {
        std::size_t from = utf8::prevBoundary(text_, caret_);
        text_.erase(from, caret_ - from);
        caret_ = from;
        onValueChanged.invoke(text_);
      }
      break;
    case TextKey::Delete:
      if (caret_ < text_.size()) {
        text_.erase(caret_, utf8::nextBoundary(text_, caret_) - caret_);
        onValueChanged.invoke(text_);
      }
      break;
    case TextKey::Left: caret_ = utf8::prevBoundary(text_, caret_); break;
    case TextKey::Right: caret_ = utf8::nextBoundary(text_, caret_); break;
    case TextKey::Home: caret_ = 0; break;
    case TextKey::End: caret_ = text_.size(); break;
    case TextKey::Enter:
    case TextKey::Escape: deactivate(); return;
  }
  refresh();
}

void InputField::activate() {
  if (!isInteractable()) return;
  TextInput::of(scene()).focus(this);
}

void InputField::deactivate() {
  if (!focused_) return;
  TextInput::of(scene()).blur();
}

void InputField::setFocused(bool on) {
  focused_ = on;
  composition_.clear();
  if (on) caret_ = text_.size();
  blink_ = 0;
  refresh();
  if (!on) onEndEdit.invoke(text_);
}

InputField* InputField::firstIn(const GameObject& object) { return object.getComponentInChildren<InputField>(); }

void InputField::uiClick(const UiPointerEvent&) { activate(); }

void InputField::refresh() {
  const bool empty = text_.empty() && composition_.empty();
  if (placeholder) placeholder->gameObject().setActive(empty);
  if (!textComponent) return;
  std::string shown = text_;
  shown.insert(caret_, composition_);
  textComponent->text = std::move(shown);
  const bool caretOn = focused_ && blink_ < 0.5f;
  textComponent->caretIndex = caretOn ? int(caret_ + composition_.size()) : -1;
}

void InputField::lateUpdate(float) {
  Selectable::lateUpdate(0);
  if (!focused_) return;
  blink_ += float(scene().clock().unscaledDeltaTime);
  if (blink_ >= 1) blink_ -= 1;
  refresh();
}

void InputField::onDisable() {
  Selectable::onDisable();
  if (focused_) {
    if (TextInput* t = scene().system<TextInput>()) t->blur();
  }
}

}  // namespace engine
