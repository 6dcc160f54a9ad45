#pragma once
// A right-to-left marquee: after 2 s a strip of text starts moving left at scrollSpeed units a
// second; once it has gone its own width past the left edge it comes back in from the right.
#include "engine/core/routine.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace klotski {

class RightToLeftMarqueePlayer : public engine::Component {
 public:
  static constexpr float kStartDelay = 2.0f;

  // Set in the scene: the moving strip and, inside it, the text strip that must stay at 0.
  engine::RectTransform* content = nullptr;
  engine::RectTransform* targetContent = nullptr;
  float scrollSpeed = 50;
  bool isScrolling = false;

  void start() override;
  void update(float dt) override;

 private:
  engine::Routine startScrolling();
};

}  // namespace klotski
