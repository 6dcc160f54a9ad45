#pragma once
// A text on screen bound to a localisation tag: it shows the tag's text (formatted with its
// arguments) and shows it again in the new language after every language switch. It sets the
// UiText on its object, or else the Drawable's text (labels drawn on the field).
//
//   engine::localize("txtSettingsTitle", titleText);           // an interface text
//   engine::localize("txtMoves", counter, {std::to_string(n)});  // with arguments
//   engine::localizeButton("txtClose", closeButton);           // the label under a button
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/kit/localization.hpp"

namespace engine {

class UiText;

class LocalizedText : public Component {
 public:
  LocalizedText() = default;
  LocalizedText(std::string tag, std::vector<std::string> args) : tag_(std::move(tag)), args_(std::move(args)) {}

  const std::string& tag() const { return tag_; }
  const std::vector<std::string>& args() const { return args_; }
  // A new tag or arguments, shown at once.
  void set(std::string tag, std::vector<std::string> args = {});
  // Shows the text in the table's language.
  void apply();

  void awake() override;
  void onDestroy() override { changed_.reset(); }

 private:
  std::string tag_;
  std::vector<std::string> args_;
  Localization::Subscription changed_;
};

// Binds the object's text to the tag (the text is set now); returns the binding.
LocalizedText& localize(const std::string& tag, GameObject& object, std::vector<std::string> args = {});
UiText& localize(const std::string& tag, UiText& text, std::vector<std::string> args = {});
// The first UiText under the object (a button's label), bound to the tag.
void localizeButton(const std::string& tag, Component& button, std::vector<std::string> args = {});

}  // namespace engine
