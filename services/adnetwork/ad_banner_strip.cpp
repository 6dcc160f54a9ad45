/*
 * Builds a banner strip with an icon, a message, an ad mark and a dismiss button, and runs one
 * banner session at a time on it. The view is built once in awake and stays hidden until show
 * hands over a session and an owner token; update then turns the messages until hide drops both.
 * Listener calls go through the session's deliver function, and without one they are skipped.
 * awake must come before show or message, which use the pointers it stores.
 */
#include "services/adnetwork/ad_banner_strip.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "services/adnetwork/house_ad_art.hpp"
#include "services/adnetwork/local_ad_network.hpp"

namespace klotski {

using engine::Color;

void AdBannerStrip::awake() {
  engine::GameObject& root = gameObject();
  // A RectTransform already on the object is kept, so a placement set beforehand wins over this
  // bottom strip.
  if (!root.getComponent<engine::RectTransform>()) {
    auto& rt = root.addComponent<engine::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0.5f, 0};
    rt.sizeDelta = {0, LocalAdNetwork::kBannerHeight};
    rt.setAnchoredPosition({0, 0});
  }
  const float h = LocalAdNetwork::kBannerHeight;
  view_ = &root.addChild("View");
  view_->addComponent<engine::RectTransform>().stretch();
  static const engine::PicturePtr strip = house_ad::bannerStrip();
  view_->addComponent<engine::UiImage>(Color{255, 255, 255, 255}, strip);
  body_ = &view_->addComponent<engine::Button>();
  body_->pressedColor = Color{235, 235, 235, 255};
  body_->onClick.add([this] { pressBanner(); });

  auto& icon = view_->addChild("Icon");
  icon.addComponent<engine::RectTransform>().setFixed({0, 0.5f}, {0, 0.5f}, {h * 0.72f, h * 0.72f}, {h * 0.16f, 0});
  static const engine::PicturePtr iconPicture = house_ad::bannerIcon();
  icon.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, iconPicture).raycastTarget = false;

  auto& text = view_->addChild("Message");
  auto& trt = text.addComponent<engine::RectTransform>();
  trt.anchorMin = {0, 0};
  trt.anchorMax = {1, 1};
  trt.pivot = {0.5f, 0.5f};
  // Relative to the stretched anchors, this leaves h free on the left and 1.15h on the right. The
  // centre must then move by (1 - 1.15)h / 2 = -0.075h, or the two margins would come out equal.
  trt.sizeDelta = {-(h * 1.0f + h * 1.15f), -h * 0.2f};
  trt.setAnchoredPosition({h * 1.0f / 2 - h * 1.15f / 2, 0});
  text_ = &text.addComponent<engine::UiText>("", h * 0.27f, house_ad::kPaper);
  text_->align = engine::TextAlign::Left;
  // One line, set smaller when a message is longer than the room (wrapped, its last character
  // stood alone on a second line).
  text_->shrinkToFit = true;

  auto& tag = view_->addChild("AdMark");
  tag.addComponent<engine::RectTransform>().setFixed({1, 0}, {1, 0}, {h * 0.55f, h * 0.26f}, {-h * 0.12f, h * 0.1f});
  static const engine::PicturePtr pill = house_ad::pill();
  tag.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, pill).raycastTarget = false;
  auto& tagText = tag.addChild("Text");
  tagText.addComponent<engine::RectTransform>().stretch();
  tagText.addComponent<engine::UiText>("广告", h * 0.17f, Color{255, 255, 255, 210});

  auto& close = view_->addChild("Dislike");
  close.addComponent<engine::RectTransform>().setFixed({1, 1}, {1, 1}, {h * 0.4f, h * 0.4f}, {-h * 0.2f, -h * 0.1f});
  static const engine::PicturePtr closePicture = house_ad::closeMark();
  close.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, closePicture);
  dislike_ = &close.addComponent<engine::Button>();
  dislike_->onClick.add([this] { pressDislike(); });
  view_->setActive(false);
}

// A running session is replaced without a call to its listener. The owner must not be null, since
// null marks the strip as idle to update, hide and both presses.
void AdBannerStrip::show(BannerSession session, const void* owner) {
  session_ = std::move(session);
  owner_ = owner;
  sinceSlide_ = 0;
  view_->setActive(true);
  showMessage(0);
  if (auto l = session_.interaction; l && session_.deliver) session_.deliver([l] { l->OnAdShow(); });
}

// A null owner hides whatever is shown; any other must match the current one, so a late hide from
// a replaced owner leaves the new banner up.
void AdBannerStrip::hide(const void* owner) {
  if (!owner_ || (owner && owner != owner_)) return;
  owner_ = nullptr;
  session_ = BannerSession{};
  view_->setActive(false);
}

void AdBannerStrip::setSlideInterval(const void* owner, int milliseconds) {
  if (owner == owner_ && milliseconds > 0) session_.slideIntervalMs = milliseconds;
}

const std::string& AdBannerStrip::message() const { return text_->text; }

void AdBannerStrip::showMessage(int index) {
  const int n = int(session_.messages.size());
  // Wraps both ways: with 3 messages, 3 gives 0 and -1 gives 2.
  index_ = n > 0 ? ((index % n) + n) % n : 0;
  text_->text = n > 0 ? session_.messages[std::size_t(index_)] : std::string();
}

void AdBannerStrip::update(float) {
  if (!owner_) return;
  sinceSlide_ += float(scene().clock().unscaledDeltaTime);
  // Intervals under a second count as one: 200 ms gives 1.0.
  const float interval = float(std::max(1000, session_.slideIntervalMs)) / 1000.0f;
  if (sinceSlide_ >= interval) {
    // Keeps the remainder so that late frames do not add up to drift.
    sinceSlide_ -= interval;
    showMessage(index_ + 1);
  }
}

void AdBannerStrip::pressBanner() {
  if (auto l = session_.interaction; owner_ && l && session_.deliver) session_.deliver([l] { l->OnAdClicked(); });
}

void AdBannerStrip::pressDislike() {
  if (!owner_) return;
  // Copied first because hide clears session_.
  auto l = session_.dislike;
  auto deliver = session_.deliver;
  hide();
  if (l && deliver) deliver([l] { l->OnSelected(0, "不感兴趣", false); });
}

}  // namespace klotski
