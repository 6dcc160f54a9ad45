/*
 * Edits one line of UTF-8 text and routes keyboard input to the field that has the focus.
 * TextInput listens to the input router and hands text, compositions and keys to its focused
 * field. Focus changes go through TextInput::focus, which keeps its own pointer and the fields'
 * flags in step. Edits change the text, the caret and the composition, and refresh then rebuilds
 * what the text component shows from them. The caret is a byte offset and has to stay on a
 * character boundary.
 */
#include "engine/widgets/input_field.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/input/input_router.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/ui_text.hpp"

namespace engine {


TextInput::TextInput(Scene& scene) : scene_(scene) {
  // The router is looked up once, here, so it must already be in the scene for its events to
  // arrive; direct calls to typeText and the like work without it.
  if (InputRouter* router = scene.system<InputRouter>()) {
    textSub_ = router->onText([this](const std::string& s) { typeText(s); });
    compositionSub_ = router->onComposition([this](const std::string& s) { setComposition(s); });
    keySub_ = router->onKey([this](Key k) {
      switch (k) {
        case Key::Backspace: pressKey(TextKey::Backspace); break;
        case Key::Delete: pressKey(TextKey::Delete); break;
        case Key::Left: pressKey(TextKey::Left); break;
        case Key::Right: pressKey(TextKey::Right); break;
        case Key::Home: pressKey(TextKey::Home); break;
        case Key::End: pressKey(TextKey::End); break;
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
  // Focusing the focused field again changes nothing: its caret stays and no end of editing is
  // reported.
  if (focused_ == field) return;
  InputField* old = focused_;
  focused_ = field;
  // The old field is told first, so its onEndEdit runs before the new field takes over; focused()
  // already returns the new one by then.
  if (old) old->setFocused(false);
  if (field) field->setFocused(true);
  // The on-screen keyboard and input method follow the focus.
  if (InputRouter* router = scene_.system<InputRouter>()) router->setTextInputActive(field != nullptr);
}

void TextInput::typeText(std::string_view s) {
  if (focused_) focused_->insert(s);
}

void TextInput::setComposition(std::string_view s) {
  if (focused_) focused_->compose(s);
}

void TextInput::pressKey(TextKey k) {
  if (focused_) focused_->key(k);
}

namespace {

bool lineBreak(char c) { return c == '\n' || c == '\r'; }

std::string withoutLineBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (!lineBreak(c)) out.push_back(c);
  return out;
}

// The longest prefix of s, cut between characters, of at most `units` UTF-16 code units.
std::size_t prefixWithin(std::string_view s, std::size_t units) {
  std::size_t i = 0, used = 0;
  while (i < s.size()) {
    const std::size_t next = utf8::nextBoundary(s, i);
    const std::size_t cost = utf8::utf16Length(s.substr(i, next - i));
    // A character that doesn't fit whole ends the prefix: with 2 units, a letter (1) followed by a
    // character outside the basic plane (2) would need 3, so only the letter is kept.
    if (used + cost > units) break;
    used += cost;
    i = next;
  }
  return i;
}

}  // namespace

std::size_t InputField::room() const {
  if (characterLimit <= 0) return std::size_t(-1) / 2;
  const std::size_t used = utf8::utf16Length(text_);
  const std::size_t limit = std::size_t(characterLimit);
  // The limit can be lowered below the present length; without this test the unsigned subtraction
  // would wrap to a huge room.
  return used >= limit ? 0 : limit - used;
}

void InputField::setText(std::string_view s) {
  // A set text is kept as given (its owner judges it), less line breaks and what passes the limit.
  std::string clean = withoutLineBreaks(s);
  if (characterLimit > 0) clean.resize(prefixWithin(clean, std::size_t(characterLimit)));
  // Compared before the move below, which leaves clean with no dependable content.
  const bool changed = clean != text_;
  text_ = std::move(clean);
  caret_ = std::min(caret_, text_.size());
  // Back to a character boundary if the new text puts one's middle under the caret.
  while (caret_ > 0 && caret_ < text_.size() && (static_cast<unsigned char>(text_[caret_]) & 0xC0) == 0x80) --caret_;
  if (!focused_) caret_ = text_.size();
  refresh();
  if (changed) onValueChanged.invoke(text_);
}

std::string InputField::trimmedText() const { return utf8::trim(text_); }

void InputField::refuse(Refusal why) {
  blink_ = 0;
  refresh();
  onRefused.invoke(why);
}

void InputField::insert(std::string_view s) {
  // Cleared before the checks, so a refused commit also takes the composition off the screen.
  composition_.clear();
  if (!utf8::valid(s)) return refuse(Refusal::InvalidText);
  const std::string add = withoutLineBreaks(s);
  if (utf8::hasControl(add)) return refuse(Refusal::ControlCharacter);
  if (utf8::utf16Length(add) > room()) return refuse(Refusal::TooLong);
  // Text made only of line breaks ends up here: nothing changed, so no event, but the cleared
  // composition still has to be redrawn.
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

// The composition is held apart from the text, so replacing or cancelling it leaves the text and
// caret untouched.
void InputField::compose(std::string_view s) {
  // A composition that could never be committed is not shown.
  composition_ = utf8::valid(s) ? withoutLineBreaks(s) : std::string();
  if (utf8::hasControl(composition_)) composition_.clear();
  blink_ = 0;
  refresh();
}

void InputField::key(TextKey k) {
  blink_ = 0;
  // While the input method composes, its own keys edit the composition, not the text.
  if (!composition_.empty() && k != TextKey::Escape) return;
  switch (k) {
    case TextKey::Backspace:
      if (caret_ > 0) {
        std::size_t from = utf8::prevBoundary(text_, caret_);
        text_.erase(from, caret_ - from);
        // Moved before the event, so a handler that reads the caret finds it within the shortened
        // text.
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
    // No refresh is needed after this: losing the focus goes through setFocused, which drops any
    // open composition and refreshes.
    case TextKey::Escape: deactivate(); return;
  }
  refresh();
}

void InputField::activate() {
  if (!isInteractable() || readOnly) return;
  TextInput::of(scene()).focus(this);
}

void InputField::deactivate() {
  // Without this test, a field that isn't being edited would take the focus from the one that is.
  if (!focused_) return;
  TextInput::of(scene()).blur();
}

void InputField::setFocused(bool on) {
  focused_ = on;
  composition_.clear();
  if (on) caret_ = text_.size();
  blink_ = 0;
  refresh();
  // Comes last, when the field is already unfocused and redrawn; the text passed on holds no
  // uncommitted composition.
  if (!on) onEndEdit.invoke(text_);
}

InputField* InputField::firstIn(const GameObject& object) { return object.getComponentInChildren<InputField>(); }

void InputField::uiClick(const UiPointerEvent&) { activate(); }

void InputField::refresh() {
  const bool empty = text_.empty() && composition_.empty();
  if (placeholder) placeholder->gameObject().setActive(empty);
  if (!textComponent) return;
  std::string shown = text_;
  // Goes into a copy only. With text "abc", caret 2 and composition "xy", the label shows "abxyc",
  // underlined from 2 to 4 with the caret at 4.
  shown.insert(caret_, composition_);
  textComponent->text = std::move(shown);
  textComponent->underlineStart = composition_.empty() ? -1 : int(caret_);
  textComponent->underlineEnd = composition_.empty() ? -1 : int(caret_ + composition_.size());
  // On for the first half of a one-second cycle, so resetting blink_ to 0 shows the caret at once
  // after an edit.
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
    // Looks the system up without of(), which would create one when there is none.
    if (TextInput* t = scene().system<TextInput>()) t->blur();
  }
}

}  // namespace engine
