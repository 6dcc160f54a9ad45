#pragma once
// A single-line text field. A tap focuses it; typed and IME-committed text (SDL text input) goes
// into it at the caret; the IME's uncommitted composition shows after the caret until committed.
//
//   auto& field = obj.addComponent<engine::InputField>();   // obj has a UiImage background
//   field.textComponent = &label;  field.placeholder = &hint;   // UiText children
//   field.characterLimit = 12;
//   field.onEndEdit.add([](const std::string& s) { ... });
//   std::string name = field.trimmedText();
//
// The scene's TextInput system routes the keyboard to the focused field: it listens to the input
// router's typed text and editing keys and opens the platform's text input while a field has the
// focus. The input method's uncommitted composition comes from SDL_TEXTEDITING events passed to
// TextInput::handleEvent; tests call typeText / setComposition / pressKey.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene.hpp"
#include "engine/widgets/button.hpp"

union SDL_Event;

namespace engine {

class UiText;
class InputField;

enum class TextKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape };

class TextInput : public SceneSystem {
 public:
  explicit TextInput(Scene& scene);
  // The scene's text input (made on first use).
  static TextInput& of(Scene& scene);

  InputField* focused() const { return focused_; }
  void focus(InputField* field);
  void blur() { focus(nullptr); }

  // True when the event was the input method's composition for the focused field.
  bool handleEvent(const SDL_Event& event);
  void typeText(std::string_view utf8);
  void setComposition(std::string_view utf8);
  void pressKey(TextKey key);

 private:
  Scene& scene_;
  InputField* focused_ = nullptr;
  std::shared_ptr<void> textSub_, keySub_;
};

class InputField : public Selectable {
 public:
  UiText* textComponent = nullptr;
  UiText* placeholder = nullptr;
  int characterLimit = 0;  // characters (code points); 0: none
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void setText(std::string_view text);
  // The text without leading and trailing white space (ASCII and the ideographic space).
  std::string trimmedText() const;
  bool isFocused() const { return focused_; }
  std::size_t caret() const { return caret_; }  // in bytes, at a character boundary
  const std::string& composition() const { return composition_; }

  void activate();    // focus (as a tap does)
  void deactivate();  // end editing

  // The first text field on the object or among its descendants (nullptr: none).
  static InputField* firstIn(const GameObject& object);

  void uiClick(const UiPointerEvent&) override;
  void lateUpdate(float dt) override;
  void onDisable() override;

 private:
  friend class TextInput;
  void insert(std::string_view utf8);
  void key(TextKey k);
  void setFocused(bool on);
  void refresh();

  std::string text_;
  std::string composition_;
  std::size_t caret_ = 0;
  bool focused_ = false;
  float blink_ = 0;
};

// Text helpers for UTF-8.
namespace utf8 {
std::size_t length(std::string_view s);                 // code points
std::size_t prevBoundary(std::string_view s, std::size_t i);
std::size_t nextBoundary(std::string_view s, std::size_t i);
std::string trim(std::string_view s);
}  // namespace utf8

}  // namespace engine
