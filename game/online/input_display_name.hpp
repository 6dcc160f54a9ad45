#pragma once
// The name entry (a part of the leaderboard's login panel): the player types a display name; a
// name that is empty, holds characters a name cannot have, has a listed word in it (shown masked)
// or is too short or long is refused with a message, and a good one goes to the confirmation.
// Creating the component loads the sensitive-word list from the packaged assets.
//
//   auto& entry = part.addComponent<klotski::InputDisplayName>();   // after its text field
//   entry.confirmDisplayName = &confirm;  entry.okButton = &ok;      // values set in the scene
//   okButton.onClick.add([&] { entry.InputDisplayNameOK(); });
#include <string>

#include "engine/core/component.hpp"
#include "engine/widgets/input_field.hpp"

namespace klotski {

class ConfirmDisplayName;

class InputDisplayName : public engine::Component {
 public:
  static constexpr const char* kEnterNameText = "请输入游戏昵称";
  static constexpr const char* kSensitiveBefore = "昵称中存在敏感词:";
  static constexpr const char* kSensitiveAfter = ",请重新输入";
  static constexpr float kToastSeconds = 1.5f;
  engine::InputField* inputField = nullptr;  // the first text field among the children
  // Values set in the scene.
  ConfirmDisplayName* confirmDisplayName = nullptr;
  engine::GameObject* okButton = nullptr;
  // Refusals beyond the empty name and the listed words: tags of the localisation table.
  std::string tooShortTag, tooLongTag, badCharactersTag;

  void InputDisplayNameOK();
  // Loads the packaged word list into the filter (word_list_loader.hpp); without it every name
  // passes.
  static void LoadWordList();

  void awake() override;
  void start() override;

 private:
  void toast(const std::string& text) const;
  void toastTag(const std::string& tag) const;
  void findField();
  bool listening_ = false;
};

}  // namespace klotski
