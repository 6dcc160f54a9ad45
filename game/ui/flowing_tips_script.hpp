#pragma once
// The floating tip: a line of text that rises from its start position to 380 units above it while
// it fades out, then hides itself.
#include <cstdint>
#include <string>

#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski {

class FlowingTipsScript : public engine::Component {
 public:
  static inline FlowingTipsScript* instance = nullptr;

  static constexpr float targetAlpha = 0;
  static constexpr float startAlpha = 1;
  static constexpr float mTargetValue = 380;
  static constexpr float SMOOTH_TIME = 2;
  static constexpr float kArrived = 0.01f;

  // Set in the scene: the text, the rectangle that moves, and a plate behind the text that fades
  // with it (optional).
  engine::UiText* flowingTips = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::UiImage* plate = nullptr;
  engine::Vec2 startPosition{0, 0};

  bool moving() const { return moving_; }
  float alpha() const { return alpha_; }
  void showTips(const std::string& text);

  void awake() override;
  void onDestroy() override;
  void update(float dt) override;

 private:
  void setAlpha(float alpha);
  bool moving_ = false;
  float alphaSpeed_ = 0;
  float heightSpeed_ = 0;
  float alpha_ = 0;  // kept exact, the colours are whole levels
  std::uint8_t plateAlpha_ = 255;
};

}  // namespace klotski
