/*
 * Sizes and places a scroll view's thumb from the view's bounds and position, once per late
 * update.
 */
#include "engine/widgets/scroll_bar.hpp"

#include <algorithm>

#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"

namespace engine {

void ScrollBar::lateUpdate(float) { refresh(); }

void ScrollBar::refresh() {
  if (!scroll || !thumb) return;
  auto* track = gameObject().getComponent<RectTransform>();
  if (!track) return;
  const float view = scroll->viewBounds().h;
  const float content = scroll->contentBounds().h;
  // The half unit absorbs rounding, and passing this test means content is above 0 for the
  // division below.
  const bool needed = content > view + 0.5f && view > 0;
  // Hidden by transparency rather than deactivation, so the bar keeps updating.
  gameObject().setOpacity(needed ? 1.0f : 0.0f);
  if (!needed) return;
  const float trackHeight = track->size().y;
  // Track 200, view 100 and content 400 give 50; capping the minimum at the track's height keeps
  // the clamp's bounds in order.
  const float h = std::clamp(trackHeight * view / content, std::min(minThumb, trackHeight), trackHeight);
  const float top = 1.0f - std::clamp(scroll->verticalNormalizedPosition(), 0.0f, 1.0f);
  thumb->anchorMin = thumb->anchorMax = {0.5f, 1};
  thumb->pivot = {0.5f, 1};
  thumb->sizeDelta = {track->size().x, h};
  thumb->setAnchoredPosition({0, -(trackHeight - h) * top});
}

}  // namespace engine
