#pragma once
// Screens by id, one on view at a time, with fade or slide transitions.
//
//   class LevelScreen : public engine::Screen {
//     void Initialize() override { ... }                           // once, by the manager
//     void Show(bool back, bool immediate) override { ...; Screen::Show(back, immediate); }
//   };
//   auto& screens = root.addComponent<engine::ScreenManager>();  // finds Screen components below
//   screens.Show("levels");  screens.Back();
//
// Showing a screen hides the one on view (with the same back and immediate flags) and remembers
// it for Back(); showing a screen that is already remembered goes back to it instead (the screens
// remembered after it are dropped), so the stack never holds a screen twice. A slide moves in from the right (from the left when going back) and out the
// other way; immediate skips the animation.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/tween.hpp"

namespace engine {

class Screen : public Component {
 public:
  enum class Transition { None, Fade, Slide };

  std::string id;
  Transition transition = Transition::Fade;
  float transitionSeconds = 0.25f;

  virtual void Initialize() {}
  // Base: makes the screen visible and plays the show transition.
  virtual void Show(bool back, bool immediate);
  // Base: plays the hide transition; the screen ends hidden.
  virtual void Hide(bool back, bool immediate);
  bool isShown() const { return shown_; }
  void onDestroy() override;

 protected:
  void PlayShowTransition(bool back, bool immediate);
  void PlayHideTransition(bool back, bool immediate);

 private:
  float slideDistance() const;
  bool shown_ = false;
  TweenHandle tween_;
};

class ScreenManager : public Component {
 public:
  static ScreenManager* Instance() { return instance_; }

  // Registers a screen and runs its Initialize (screens below the manager register themselves
  // when it wakes). The screen starts hidden.
  void AddScreen(Screen& screen);
  void RemoveScreen(Screen& screen);
  Screen* GetScreen(const std::string& id) const;

  void Show(const std::string& id, bool back = false, bool immediate = false);
  void Hide(const std::string& id, bool back = false, bool immediate = false);
  // Shows the screen before the current one (false when there is none).
  bool Back(bool immediate = false);
  const std::string& CurrentScreenId() const { return current_; }
  // The screens Back() returns to, the last one first to go.
  const std::vector<std::string>& BackStack() const { return backStack_; }

  void awake() override;
  void onDestroy() override;

 private:
  static ScreenManager* instance_;
  std::vector<Screen*> screens_;
  std::vector<std::string> backStack_;
  std::string current_;
};

}  // namespace engine
