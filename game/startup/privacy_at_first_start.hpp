#pragma once
// The privacy panel at the game's first start: when the host application offers the game's own
// privacy panel (iSShowPrivacyPolicy 1), the panel opens over the first screen as the game starts,
// at every start until the player has agreed once; agreeing closes it and is remembered under
// "privacyAgreed", refusing quits the game (the panel's own buttons). The entry button opens the
// panel again at any time, as before.
//
//   auto& p = object.addComponent<PrivacyAtFirstStart>();  p.settings = &store;
//   privacyAgreeButton.onAgreed = [&p] { p.agreed(); };
#include "engine/core/component.hpp"
#include "engine/core/settings_store.hpp"

namespace klotski {

class PrivacyAtFirstStart : public engine::Component {
 public:
  static constexpr const char* kAgreedKey = "privacyAgreed";

  engine::SettingsStore* settings = nullptr;  // set in the scene

  // Whether the panel opens at this start.
  bool due() const;
  // The player agreed (to the panel opened here or from the entry button).
  void agreed();

  void start() override;
};

}  // namespace klotski
