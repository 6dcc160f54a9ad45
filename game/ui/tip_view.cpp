/*
 * Sizes a balloon to its text, shifts it clear of the canvas edges and times its hiding. ShowTip()
 * measures with measureUiText(), places the rect, then shows the panel and starts the timer; hide_
 * lets a new tip or a tap call that timer off.
 */
#include "game/ui/tip_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_system.hpp"
#include "engine/widgets/canvas.hpp"

namespace klotski {

engine::Vec2 measureUiText(const engine::UiText& ui, const std::string& text, float wrapWidth) {
  engine::Canvas* canvas = engine::Canvas::of(ui.gameObject());
  float scale = canvas ? canvas->scaleFactor() : 1.0f;
  if (scale <= 0) scale = 1;
  if (engine::RenderSystem* rs = ui.scene().system<engine::RenderSystem>()) {
    engine::TextStyle style = ui.style(scale);
    style.wrap = wrapWidth > 0;
    // The renderer works in scaled pixels: at scale 2 a wrap width of 300 is passed as 600 and the
    // result is halved again. A wrapWidth of 0 or less means no wrapping.
    engine::TextSize s = rs->renderer().measureText(style, text, wrapWidth > 0 ? int(wrapWidth * scale) : 0);
    return {float(s.width) / scale, float(s.height) / scale};
  }
  // No renderer (headless logic): count characters by UTF-8 lead bytes.
  float width = 0, lineWidth = 0;
  int lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Continuation bytes are skipped, so a three-byte character counts once.
    if ((c & 0xC0) == 0x80) continue;
    if (c == '\n') {
      width = std::max(width, lineWidth);
      lineWidth = 0;
      ++lines;
      continue;
    }
    // At font size 40 an ASCII character counts as 22 wide, any other as 40, and two lines as 104
    // high.
    float w = (c < 0x80 ? 0.55f : 1.0f) * ui.fontSize;
    if (wrapWidth > 0 && lineWidth + w > wrapWidth) {
      width = std::max(width, lineWidth);
      lineWidth = 0;
      ++lines;
    }
    lineWidth += w;
  }
  width = std::max(width, lineWidth);
  return {width, float(lines) * ui.fontSize * 1.3f};
}

void TipView::ShowTip(engine::Vec2 position, engine::Vec2 anchor, const std::string& tipText, float duration) {
  // A timer left from the previous tip would hide this one early.
  hide_.cancel();
  engine::GameObject& o = gameObject();
  if (text) {
    text->text = tipText;
    text->wrap = true;
    engine::Vec2 size = measureUiText(*text, tipText, maxWidth - 2 * padding);
    float w = std::clamp(size.x + 2 * padding, minWidth, maxWidth);
    float h = size.y + 2 * padding;
    if (auto* rt = o.getComponent<engine::RectTransform>()) {
      // With both anchors at the bottom-left corner, sizeDelta is the size itself and positions
      // count from that corner.
      rt->anchorMin = rt->anchorMax = {0, 0};
      rt->pivot = {std::clamp(anchor.x, 0.0f, 1.0f), std::clamp(anchor.y, 0.0f, 1.0f)};
      rt->sizeDelta = {w, h};
      // Inside the canvas, whatever the point.
      engine::Vec2 area{1080, 1920};
      if (engine::Canvas* c = engine::Canvas::of(o)) area = c->size();
      float left = position.x - rt->pivot.x * w, bottom = position.y - rt->pivot.y * h;
      // Example: w 400, pivot 0.5, x 100 gives left -100; with margin 24, dx is 124 and the left
      // edge lands on 24.
      float dx = std::max(0.0f, margin - left) - std::max(0.0f, left + w - (area.x - margin));
      float dy = std::max(0.0f, margin - bottom) - std::max(0.0f, bottom + h - (area.y - margin));
      rt->setAnchoredPosition({position.x + dx, position.y + dy});
    }
  }
  Show();
  if (duration > 0) hide_ = invoke(duration, [this] { Hide(); });
}

void TipView::OnTipPressed() {
  if (!admitTap(nullptr)) return;  // the gate is closed (a transition, a popup opening)
  hide_.cancel();
  Hide();
}

}  // namespace klotski
