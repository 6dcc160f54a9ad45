#pragma once
// The privacy consent: the entry button, the privacy panel's agree and refuse buttons, the
// buttons that show the privacy policy and the service agreement over the panel, and the close
// button of those text views. Each component sits on the object of the button it serves and
// binds that button's tap (through the input gate) when it first runs.
//
//   entry.addComponent<ServiceAndPrivacyShowBtnScript>();      // shown when the host offers it
//   agree.addComponent<AgreeBtnScript>();                      // closes privacyPanel
//   refuse.addComponent<NotAgreeBtnScript>();                  // quits the game
//   policy.addComponent<PrivatepolicylBtnScript>().scrollViewPrivatepolicy = &policyView;
//   terms.addComponent<ServiceprotoclBtnScript>().scrollViewServiceprotocol = &termsView;
//   viewClose.addComponent<BtnCloseScript>();                  // hides the view it is in
//
// Agreeing closes the panel, which shows again whenever opened; whoever needs to know of the
// agreement listens through AgreeBtnScript::onAgreed (the start-up, for its first-start panel).
#include <functional>

#include "engine/core/component.hpp"

namespace klotski {

// Binds a tap handler to the engine::Button on the component's object.
class ButtonScript : public engine::Component {
 public:
  void awake() override;
  // What an admitted tap does.
  virtual void onTap() = 0;
};

class ServiceAndPrivacyShowBtnScript : public ButtonScript {
 public:
  // Shown only while the host offers the in-game panel or its own privacy screen.
  void awake() override;
  // The in-game panel when iSShowPrivacyPolicy is 1, else the host's screen when
  // iSShowIndependentPrivacyPolicy is 1, else nothing; the host is asked again at each tap.
  void onTap() override;
};

class AgreeBtnScript : public ButtonScript {
 public:
  // Told after an agreement closed the panel (the start-up remembers it; null: nothing).
  std::function<void()> onAgreed;
  void onTap() override;
};

class NotAgreeBtnScript : public ButtonScript {
 public:
  // How the application quits (default: the Device system's quit).
  std::function<void()> quitApplication;
  void onTap() override;
};

class PrivatepolicylBtnScript : public ButtonScript {
 public:
  engine::GameObject* scrollViewPrivatepolicy = nullptr;  // set in the scene
  void onTap() override;
};

class ServiceprotoclBtnScript : public ButtonScript {
 public:
  engine::GameObject* scrollViewServiceprotocol = nullptr;  // set in the scene
  void onTap() override;
};

class BtnCloseScript : public ButtonScript {
 public:
  void onTap() override;
};

}  // namespace klotski
