#pragma once
// A single-line text field. A tap focuses it; typed, pasted and IME-committed text goes into it
// at the caret; the input method's uncommitted composition shows underlined at the caret until
// it is committed or cancelled.
//
//   auto& field = obj.addComponent<engine::InputField>();   // obj has a UiImage background
//   field.textComponent = &label;  field.placeholder = &hint;   // UiText children
//   field.characterLimit = 25;                                   // UTF-16 code units
//   field.onRefused.add([](engine::InputField::Refusal why) { ... });   // tell the player
//   std::string name = field.trimmedText();
//
// What goes in: text is taken whole or not at all. Text that is not well-formed UTF-8 (stray
// bytes, overlong forms, encoded surrogates), that holds control characters, or that would take
// the field past its limit is refused and onRefused says why; line breaks are dropped (the field
// is one line). So what is typed always leaves valid UTF-8 within the limit (a text set by the
// program is kept as given, cut at the limit, for its owner to judge). Backspace, Delete and
// the arrows move by whole characters (a code point: never half of a surrogate pair); while a
// composition is open the input method owns those keys and the field leaves them alone.
//
// The scene's TextInput system routes the keyboard to the focused field: it listens to the input
// router's typed text, compositions and editing keys, and opens the platform's text input while
// a field has the focus. Tests call typeText / setComposition / pressKey.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene.hpp"
#include "engine/core/utf8.hpp"
#include "engine/widgets/button.hpp"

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

  void typeText(std::string_view utf8);
  void setComposition(std::string_view utf8);
  void pressKey(TextKey key);

 private:
  Scene& scene_;
  InputField* focused_ = nullptr;
  std::shared_ptr<void> textSub_, compositionSub_, keySub_;
};

class InputField : public Selectable {
 public:
  enum class Refusal {
    InvalidText,       // not well-formed UTF-8
    ControlCharacter,  // a control character (line breaks excepted, they are dropped)
    TooLong,           // past characterLimit
  };

  UiText* textComponent = nullptr;
  UiText* placeholder = nullptr;
  // The most UTF-16 code units the field holds (a character outside the basic plane counts two);
  // 0: no limit.
  int characterLimit = 0;
  // Shown and never focused (the text may still be set).
  bool readOnly = false;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  UiEvent<Refusal> onRefused;

  const std::string& text() const { return text_; }
  // Sets the text as given, less line breaks, cut at the limit between characters.
  void setText(std::string_view text);
  // The text without leading and trailing white space (ASCII and the ideographic space).
  std::string trimmedText() const;
  bool isFocused() const { return focused_; }
  std::size_t caret() const { return caret_; }  // in bytes, at a character boundary
  const std::string& composition() const { return composition_; }
  // How many more UTF-16 code units fit (a large number without a limit).
  std::size_t room() const;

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
  void compose(std::string_view utf8);
  void key(TextKey k);
  void setFocused(bool on);
  void refresh();
  void refuse(Refusal why);

  std::string text_;
  std::string composition_;
  std::size_t caret_ = 0;
  bool focused_ = false;
  float blink_ = 0;
};

}  // namespace engine
