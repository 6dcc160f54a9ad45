#pragma once
// A scroll view's position indicator: a thumb on a track that shows how much of the content is
// in view and where. It takes no taps; the view itself is dragged.
//
//   auto& bar = track.addComponent<engine::ScrollBar>();   // track: a thin strip beside the view
//   bar.scroll = &scrollRect;  bar.thumb = &thumbRect;     // thumb: a child of the track
//
// The track (this object) is hidden while the whole content fits in the view. Vertical only.
#include "engine/core/component.hpp"

namespace engine {

class ScrollRect;
class RectTransform;

class ScrollBar : public Component {
 public:
  ScrollRect* scroll = nullptr;
  RectTransform* thumb = nullptr;
  float minThumb = 40;  // canvas units

  void lateUpdate(float dt) override;
  // Lays the thumb out for the view's present position (lateUpdate does it every frame).
  void refresh();
};

}  // namespace engine
