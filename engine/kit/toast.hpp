#pragma once
// The toast: a short message over everything for some seconds, then gone. A new toast replaces
// the one on view and starts its own time.
//
//   engine::Toast::Instance()->Show("已到最后", 1.5f);
//   auto& toast = canvasObject.addChild("Toast").addComponent<engine::Toast>();  // builds its look
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/task_scheduler.hpp"
#include "engine/core/tween.hpp"

namespace engine {

class UiText;

class Toast : public Component {
 public:
  static Toast* Instance() { return instance_; }

  void Show(const std::string& text, float seconds);
  void HideNow();
  bool IsShowing() const { return showing_; }
  const std::string& text() const;

  void awake() override;
  void onDestroy() override;

 private:
  static Toast* instance_;
  UiText* label_ = nullptr;
  GameObject* box_ = nullptr;
  TaskHandle fadeTask_, hideTask_;
  TweenHandle fade_;
  bool showing_ = false;
};

}  // namespace engine
