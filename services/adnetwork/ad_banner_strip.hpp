#pragma once
// The local ad network's banner: a strip along the bottom edge of the screen, full width and
// LocalAdNetwork::kBannerHeight high, with the game's icon, one house message at a time (the next
// one every slide interval) and a small close control that tells the dislike listener
// (OnSelected) and takes the banner off screen. A tap on the strip reports OnAdClicked.
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "services/adnetwork/ad_sessions.hpp"

namespace engine {
class Button;
class UiText;
}  // namespace engine

namespace klotski {

class AdBannerStrip : public engine::Component {
 public:
  void show(BannerSession session, const void* owner);
  // Takes the banner off screen when it is the one shown for owner (null: whichever is shown).
  void hide(const void* owner = nullptr);
  bool onScreen() const { return owner_ != nullptr; }
  const void* owner() const { return owner_; }
  const std::string& message() const;
  int messageIndex() const { return index_; }
  void setSlideInterval(const void* owner, int milliseconds);

  void pressDislike();
  void pressBanner();
  engine::Button* dislikeButton() const { return dislike_; }
  engine::Button* bannerButton() const { return body_; }

  void awake() override;
  void update(float dt) override;

 private:
  void showMessage(int index);

  BannerSession session_;
  const void* owner_ = nullptr;
  int index_ = 0;
  float sinceSlide_ = 0;
  engine::GameObject* view_ = nullptr;
  engine::UiText* text_ = nullptr;
  engine::Button* body_ = nullptr;
  engine::Button* dislike_ = nullptr;
};

}  // namespace klotski
