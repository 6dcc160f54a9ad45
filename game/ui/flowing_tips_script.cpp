/*
 * Raises and fades a floating tip with two damped values, height and opacity. showTips() resets
 * both and sets moving_; update() then advances them until the height arrives, and switches the
 * object off.
 */
#include "game/ui/flowing_tips_script.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/widgets/smooth_damp.hpp"

namespace klotski {

void FlowingTipsScript::awake() {
  if (!instance) instance = this;
  // The plate's own opacity counts as its full level: a plate at 128 is drawn at 64 when alpha_ is
  // 0.5.
  if (plate) plateAlpha_ = plate->color.a;
}

void FlowingTipsScript::onDestroy() {
  if (instance == this) instance = nullptr;
}

void FlowingTipsScript::setAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
  if (flowingTips) flowingTips->color.a = std::uint8_t(std::lround(alpha_ * 255));
  if (plate) plate->color.a = std::uint8_t(std::lround(alpha_ * float(plateAlpha_)));
}

void FlowingTipsScript::showTips(const std::string& text) {
  gameObject().setActive(true);
  if (flowingTips) {
    flowingTips->text = text;
    flowingTips->color = engine::Color{0, 0, 0, 255};
  }
  setAlpha(startAlpha);
  if (rect) rect->setAnchoredPosition(startPosition);
  // smoothDamp carries these speeds from frame to frame; a tip shown while another is still rising
  // would otherwise inherit its motion.
  alphaSpeed_ = heightSpeed_ = 0;
  moving_ = true;
}

void FlowingTipsScript::update(float dt) {
  if (!moving_ || !rect) return;
  engine::Vec2 p = rect->anchoredPosition();
  // Height alone decides the end; the opacity is then set to its target whatever it has reached.
  if (std::fabs(p.y - mTargetValue) <= kArrived) {
    rect->setAnchoredPosition({0, mTargetValue});
    setAlpha(targetAlpha);
    moving_ = false;
    gameObject().setActive(false);
    return;
  }
  setAlpha(engine::smoothDamp(alpha_, targetAlpha, alphaSpeed_, SMOOTH_TIME, dt));
  rect->setAnchoredPosition({p.x, engine::smoothDamp(p.y, mTargetValue, heightSpeed_, SMOOTH_TIME, dt)});
}

}  // namespace klotski
