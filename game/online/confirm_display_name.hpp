#pragma once
// The name confirmation (a part of the leaderboard's login panel): shows the chosen name; OK
// sends it to the leaderboard service as the account's display name, back returns to the entry.
// On success the name is stored on the device ("PlayFabDisplayNameIdKey"), the login panel closes
// and the board opens (two seconds after the score's upload, as for every name made in this run);
// a refusal closes the login panel with "创建昵称失败：" and the service's error code.
//
//   auto& confirm = part.addComponent<klotski::ConfirmDisplayName>();   // after its text field
//   confirm.inputDisplayName = &entry;  confirm.okButton = &ok;  confirm.closeButton = &back;
//   confirm.setInputName("关羽云长");
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/widgets/input_field.hpp"

namespace klotski {

class InputDisplayName;
struct PlayFabError;

class ConfirmDisplayName : public engine::Component {
 public:
  static constexpr const char* kCreateFailedText = "创建昵称失败：";

  engine::InputField* nameInputField = nullptr;  // the first text field among the children
  // Values set in the scene.
  InputDisplayName* inputDisplayName = nullptr;
  engine::GameObject* okButton = nullptr;
  engine::GameObject* closeButton = nullptr;
  // The localisation tag of what is said when the name in the field is not one the service
  // could take (the entry refuses such names already; the field may have been set otherwise).
  std::string badNameTag;

  void ConfirmtDisplayNameOK();
  void ConfirmtDisplayNameClose();
  void setInputName(const std::string& name);
  // Sends the name (trimmed, not filtered again). One request at a time.
  void SubmitNameButton(const std::string& nameInput);
  bool submitting() const { return submitting_; }

  void awake() override;
  void onDestroy() override;

 private:
  void findField();
  void finish();
  void onSuccess(const std::string& displayName);
  void onError(const PlayFabError& error);

  bool submitting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace klotski
