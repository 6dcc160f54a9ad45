/*
 * Turns pictures and texts into renderer calls, and answers whether the canvas groups around an
 * object let it be used or hit. Both drawing methods fold colour, tint and opacity into one colour
 * and stop when its alpha is 0. Under a scale animation they draw the settled look and let the
 * renderer stretch it onto the screen rectangle. The group queries walk from the object up through
 * its parents, and one enabled group that refuses settles the answer.
 */
#include "engine/widgets/graphic.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"

namespace engine {

Color Graphic::drawColor(float opacity) const {
  // Adding 127 before dividing by 255 rounds to the nearest value: 128 × 128 gives 16511 / 255 =
  // 64, and a factor of 255 leaves the other channel unchanged.
  auto mul = [](uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127) / 255); };
  Color c{mul(color.r, tint.r), mul(color.g, tint.g), mul(color.b, tint.b), mul(color.a, tint.a)};
  return c.withOpacity(opacity);
}

float CanvasGroup::alpha() const { return gameObject().opacity(); }
void CanvasGroup::setAlpha(float a) { gameObject().setOpacity(std::clamp(a, 0.0f, 1.0f)); }

bool CanvasGroup::allowsInteraction(const GameObject& object) {
  std::vector<CanvasGroup*> groups;
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (!o->getComponent<CanvasGroup>()) continue;  // the kept lookup: most objects have none
    groups.clear();
    o->getComponents<CanvasGroup>(groups);
    // A disabled group has no say, so the walk goes on past it to the parents.
    for (const CanvasGroup* g : groups)
      if (g->enabled() && !g->interactable) return false;
  }
  return true;
}

bool CanvasGroup::allowsRaycasts(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (const CanvasGroup* g = o->getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return false;
  return true;
}

void UiImage::drawGraphic(const GraphicDraw& d) {
  Color c = drawColor(d.opacity);
  if (c.a == 0) return;
  if (picture && d.stretched) d.renderer.drawPictureScaled(*picture, d.settledRect, d.screenRect, c);
  else if (picture) d.renderer.drawPicture(*picture, d.screenRect, c);
  else d.renderer.fillRect(d.screenRect, c);
}

TextStyle UiText::style(float pixelScale) const {
  TextStyle s;
  s.face = face;
  // Whole pixels, at least 1: a font size of 24 at scale 1.5 gives 36, and a tiny scale gives 1
  // rather than 0.
  s.size = std::max(1, int(std::lround(fontSize * pixelScale)));
  s.align = align;
  s.vAlign = vAlign;
  s.wrap = wrap;
  s.outline = outline;
  return s;
}

void UiText::drawGraphic(const GraphicDraw& d) {
  Color c = drawColor(d.opacity);
  if (c.a == 0) return;
  const bool marks = caretIndex >= 0 || (underlineStart >= 0 && underlineEnd > underlineStart);
  // Stretched from its settled look (a text with carets or underlines is set at each size).
  const bool stretched = d.stretched && !marks;
  // The box and the pixel scale must come from the same state, since the fitting below measures
  // text of that size against this box.
  const RectF& box = stretched ? d.settledRect : d.screenRect;
  TextStyle s = style(stretched ? d.settledPixelScale : d.pixelScale);
  if (shrinkToFit && !wrap && !text.empty() && box.w > 0) {
    const float room = box.w * 0.92f - 2.0f * float(s.outline);
    const float width = float(d.renderer.measureText(s, text).width);
    // Scales the size by room over width, but not below half: size 40, width 500 and room 400 give
    // 32, while a room of 100 stops at 20 and the text still overruns.
    if (width > room) s.size = std::max({1, s.size / 2, int(std::floor(float(s.size) * room / width))});
  } else if (shrinkToFit && !text.empty() && box.w > 0 && box.h > 0) {
    // Wrapped: smaller until its lines fit the height.
    const int wrapWidth = std::max(1, int(box.w));
    const int smallest = std::max(1, s.size / 2);
    // Each pass takes off about 6% and at least one pixel, so the loop ends: 40 becomes 37, and
    // the floor is 20.
    while (s.size > smallest && float(d.renderer.measureText(s, text, wrapWidth).height) > box.h)
      s.size = std::max(smallest, std::min(s.size - 1, int(float(s.size) * 0.94f)));
  }
  if (stretched) {
    if (!text.empty()) d.renderer.drawTextScaled(s, text, box, d.screenRect, c, outlineColor.withOpacity(d.opacity));
    return;
  }
  // Measured after the shrinking, so that the marks line up with the text at the size it is drawn.
  const float full = marks && !text.empty() ? float(d.renderer.measureText(s, text).width) : 0.0f;
  if (!text.empty()) d.renderer.drawText(s, text, d.screenRect, c, outlineColor.withOpacity(d.opacity));
  if (!marks) return;
  // Carets and underlines sit after the measured prefix, placed as the alignment places the line.
  auto offsetOf = [&](int index) {
    // Indexes are byte offsets; one past the end is held to the text's length.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(0, index)), text.size());
    return n == 0 ? 0.0f : float(d.renderer.measureText(s, std::string_view(text).substr(0, n)).width);
  };
  float left = d.screenRect.x;
  if (align == TextAlign::Center) left += (d.screenRect.w - full) * 0.5f;
  else if (align == TextAlign::Right) left += d.screenRect.w - full;
  const float h = float(s.size) * 1.1f;
  const float top = d.screenRect.y + (d.screenRect.h - h) * 0.5f;
  const float stroke = std::max(2.0f, float(s.size) * 0.06f);
  if (underlineStart >= 0 && underlineEnd > underlineStart) {
    const float from = offsetOf(underlineStart), to = offsetOf(underlineEnd);
    d.renderer.fillRect(RectF{left + from, top + h - stroke, to - from, stroke}, caretColor.withOpacity(d.opacity));
  }
  if (caretIndex >= 0)
    d.renderer.fillRect(RectF{left + offsetOf(caretIndex), top, stroke, h}, caretColor.withOpacity(d.opacity));
}

}  // namespace engine
