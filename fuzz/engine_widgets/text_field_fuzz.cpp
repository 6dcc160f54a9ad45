// A text field takes whatever the keyboard, the input method or a paste hands it: any sequence of
// typed texts, compositions and editing keys must leave well-formed UTF-8 within the field's
// limit, with the caret on a character boundary, and the display-name check must take the result.
// Input: a list of operations, each a byte (the operation) followed, for texts, by a length byte
// and that many bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/core/scene.hpp"
#include "engine/core/utf8.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/protocol/leaderboard_api.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Scene scene;
  engine::GameObject& o = scene.createObject("Field");
  o.addComponent<engine::RectTransform>();
  auto& field = o.addComponent<engine::InputField>();
  field.textComponent = &o.addChild("Text").addComponent<engine::UiText>();
  field.characterLimit = 25;
  engine::TextInput& input = engine::TextInput::of(scene);
  input.focus(&field);
  static constexpr engine::TextKey kKeys[] = {engine::TextKey::Backspace, engine::TextKey::Delete, engine::TextKey::Left,
                                              engine::TextKey::Right,     engine::TextKey::Home,   engine::TextKey::End};
  size_t i = 0;
  while (i < size) {
    const uint8_t op = data[i++];
    if (op % 3 == 2) {
      input.pressKey(kKeys[(op / 3) % 6]);
    } else {
      size_t n = 0;
      if (i < size) {
        n = data[i];
        ++i;
        n = std::min(n, size - i);
      }
      const std::string_view text(reinterpret_cast<const char*>(data + i), n);
      i += n;
      if (op % 3 == 0) input.typeText(text);
      else input.setComposition(text);
    }
    const std::string& t = field.text();
    if (!engine::utf8::valid(t) || engine::utf8::utf16Length(t) > 25 || engine::utf8::hasControl(t)) std::abort();
    const size_t caret = field.caret();
    if (caret > t.size() || (caret < t.size() && (static_cast<unsigned char>(t[caret]) & 0xC0) == 0x80)) std::abort();
    (void)klotski::leaderboard_api::checkDisplayName(engine::utf8::trim(t));
  }
  return 0;
}
