#pragma once
// Popups by id. Showing one passes an array of values to its showing operation; a popup's own
// showing operation reads them and then runs the base showing (visible, pop-in animation).
//
//   class PopupWin : public engine::Popup {
//     void OnShowing(const engine::PopupValues& v) override {
//       int stars = v.getInt(0); ...;  Popup::OnShowing(v);
//     }
//   };
//   engine::PopupManager::Instance()->Show("win", {3, 42, 40, false});
//   engine::PopupManager::Instance()->CloseAllPopups();
//
// Popup is also the base of the game's panels and dialogs: Show() makes it visible with the
// pop-in, Hide() runs the closing animation and leaves it hidden.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/tween.hpp"

namespace engine {

using PopupValue = std::variant<bool, int, float, std::string>;

// The values a popup is shown with; reading a missing or differently typed value answers the
// fallback (so a popup never fails on a short array).
class PopupValues {
 public:
  PopupValues() = default;
  PopupValues(std::initializer_list<PopupValue> values) : values_(values) {}
  explicit PopupValues(std::vector<PopupValue> values) : values_(std::move(values)) {}

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  const PopupValue* at(std::size_t i) const { return i < values_.size() ? &values_[i] : nullptr; }
  int getInt(std::size_t i, int fallback = 0) const;
  float getFloat(std::size_t i, float fallback = 0) const;
  bool getBool(std::size_t i, bool fallback = false) const;
  std::string getString(std::size_t i, const std::string& fallback = {}) const;

 private:
  std::vector<PopupValue> values_;
};

class Popup : public Component {
 public:
  std::string id;
  float animationSeconds = 0.2f;

  // The showing operation: base makes the popup visible with the pop-in.
  virtual void OnShowing(const PopupValues& values);
  // Runs the closing animation; the popup ends hidden.
  virtual void Hide();
  void Show() { OnShowing({}); }
  bool IsShowing() const { return showing_; }
  void onDestroy() override;

 protected:
  // The pop-in and the closing (base: a scale from 0.85 with a fade). A closing animation must
  // end with the object inactive; StopAnimation ends either where it is.
  virtual void PlayShowAnimation();
  virtual void PlayHideAnimation();
  virtual void StopAnimation();

 private:
  bool showing_ = false;
  TweenHandle scaleTween_, fadeTween_;
};

class PopupManager : public Component {
 public:
  static PopupManager* Instance() { return instance_; }

  // Popups below the manager register themselves when it wakes; they start hidden.
  void AddPopup(Popup& popup);
  void RemovePopup(Popup& popup);
  Popup* GetPopup(const std::string& id) const;

  // Told when any popup starts showing, whether through Show or its own (the game ends a drag
  // there).
  std::function<void(Popup&)> onPopupShowing;

  // False when no popup has the id.
  bool Show(const std::string& id, const PopupValues& values = {});
  void Hide(const std::string& id);
  void CloseAllPopups();
  bool AnyShowing() const;

  void awake() override;
  void onDestroy() override;

 private:
  static PopupManager* instance_;
  std::vector<Popup*> popups_;
};

}  // namespace engine
