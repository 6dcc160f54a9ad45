/*
 * Simulates a real-name check with a window and scripted answers. init stores the handlers and
 * decides whether the service is ready; startup waits the configured time and then opens the
 * window or answers straight from the settings. Both ways lead through answer to deliver, which
 * posts the message to the scene's main thread, while a failed init goes through fail to the error
 * handler. The order is awake, init, startup: awake builds the window, and startup gives no answer
 * without a successful init.
 */
#include "services/antiaddiction/local_anti_addiction.hpp"

#include <charconv>
#include <cstdlib>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/app_settings.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/picture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr const char* kTitle = "实名认证";
constexpr const char* kBody =
    "根据国家相关规定，游戏用户需完成实名认证后才能进入游戏；未成年人的游戏时间将受到限制。\n"
    "本机的防沉迷服务为模拟服务，不收集任何个人信息。";
constexpr Color kInk = Color{51, 51, 51, 255};
constexpr Color kMuted = Color{120, 120, 120, 255};
constexpr Color kGreen = Color{0x15, 0xc5, 0xce, 255};

// Anchored at the parent's centre, so pos is an offset from there: in the card the title sits at y
// = 290 and the buttons at -270.
GameObject& node(GameObject& parent, const char* name, Vec2 size, Vec2 pos) {
  auto& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().setFixed({0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
  return o;
}

engine::PicturePtr card(Color face) {
  return engine::Picture::make([face](engine::Painter& p, int w, int h) {
    p.roundedRect(engine::RectF{0, 0, float(w), float(h)}, float(std::min(w, h)) * 0.08f, face);
  });
}

engine::PicturePtr pill(Color face, Color rim) {
  return engine::Picture::make([face, rim](engine::Painter& p, int w, int h) {
    const float r = float(h) * 0.5f;
    p.roundedRect(engine::RectF{0, 0, float(w), float(h)}, r, rim);
    // Drawn 3 pixels in from each side, so the first shape shows as a rim. The radius shrinks by
    // the same 3, which keeps the curves parallel: 58 and 55 at a height of 116.
    p.roundedRect(engine::RectF{3, 3, float(w) - 6, float(h) - 6}, r - 3, face);
  });
}

engine::Button& button(GameObject& parent, const char* name, Vec2 pos, const char* label, Color face, Color rim,
                       Color labelColor) {
  auto& o = node(parent, name, {330, 116}, pos);
  o.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, pill(face, rim));
  auto& l = o.addChild("Text");
  l.addComponent<engine::RectTransform>().stretch();
  l.addComponent<engine::UiText>(label, 46, labelColor);
  return o.addComponent<engine::Button>();
}

// Returns 0 for anything it does not understand, so a literal "0" counts as invalid too. The whole
// text must be the number: for "12x" parsing stops before the end and the result is 0.
int codeOf(const std::string& answer) {
  if (answer == "pass") return anti_addiction_code::LOGIN_SUCCESS;
  if (answer == "refuse") return anti_addiction_code::REAL_NAME_STOP;
  int code = 0;
  const char* end = answer.data() + answer.size();
  auto [ptr, ec] = std::from_chars(answer.data(), end, code);
  if (answer.empty() || ec != std::errc() || ptr != end) return 0;
  return code;
}

}  // namespace

AntiAddictionSettings loadAntiAddictionSettings(const std::string& path) {
  // The file is read first and the environment variables then override single values, which lets
  // one run differ without editing the file.
  AntiAddictionSettings s = engine::loadSettingsMembers<AntiAddictionSettings>(path, "anti-addiction settings");
  if (const char* v = std::getenv("KLOTSKI_ANTIADDICTION_ANSWER")) s.answer = v;
  if (const char* v = std::getenv("KLOTSKI_ANTIADDICTION_SECONDS")) {
    char* end = nullptr;
    const float seconds = std::strtof(v, &end);
    // Accepts "2.5" but not "2.5s", an empty text or "-1"; in those cases the value from the file
    // stays.
    if (end && *end == '\0' && end != v && seconds >= 0) s.answerSeconds = seconds;
    else engine::log::error("anti-addiction: KLOTSKI_ANTIADDICTION_SECONDS is not a number of seconds; ignored");
  }
  // Any set value other than "1" or "true" turns the dialog off, even if the file turns it on.
  if (const char* v = std::getenv("KLOTSKI_ANTIADDICTION_DIALOG")) s.dialog = std::string(v) == "1" || std::string(v) == "true";
  // Comes last so that it also checks an answer from the environment. "initError" is exempt
  // because it has no code; init handles it by its text.
  if (s.answer != "initError" && codeOf(s.answer) == 0) {
    engine::log::error("anti-addiction: the answer '" + s.answer + "' is none of pass, refuse, initError or a code; using pass");
    s.answer = "pass";
  }
  return s;
}

LocalAntiAddiction::LocalAntiAddiction(AntiAddictionSettings settings) : settings_(std::move(settings)) {}

void LocalAntiAddiction::awake() { build(); }

// Posted callbacks hold a weak reference to alive_, so dropping it here turns those still in the
// queue into no-ops, where they would otherwise use a destroyed component.
void LocalAntiAddiction::onDestroy() { alive_.reset(); }

void LocalAntiAddiction::build() {
  GameObject& root = gameObject().addChild("AntiAddictionCanvas");
  root.addComponent<engine::Canvas>().order = kCanvasOrder;
  window_ = &root.addChild("RealNameWindow");
  window_->addComponent<engine::RectTransform>().stretch();
  window_->addComponent<engine::UiImage>(Color{0, 0, 0, 150});  // takes every tap under the window
  GameObject& c = node(*window_, "Card", {900, 760}, {0, 0});
  c.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, card(Color{255, 255, 255, 255}));
  node(c, "Title", {800, 110}, {0, 290}).addComponent<engine::UiText>(kTitle, 60, kInk);
  auto& body = node(c, "Body", {780, 340}, {0, 50}).addComponent<engine::UiText>(kBody, 40, kMuted);
  body.wrap = true;
  body.align = engine::TextAlign::Left;
  close_ = &button(c, "CloseButton", {-200, -270}, "关闭", Color{245, 245, 245, 255}, Color{210, 210, 210, 255}, kInk);
  enter_ = &button(c, "EnterButton", {200, -270}, "进入游戏", kGreen, Color{0x10, 0xa8, 0xb0, 255},
                   Color{255, 255, 255, 255});
  close_->onClick.add([this] {
    window_->setActive(false);
    // Closing the window counts as not having completed the check.
    answer(anti_addiction_code::REAL_NAME_STOP);
  });
  enter_->onClick.add([this] {
    window_->setActive(false);
    answer(anti_addiction_code::LOGIN_SUCCESS);
  });
  // Built once and kept hidden; startup shows it when the dialog setting is on, and either button
  // hides it again.
  window_->setActive(false);
}

bool LocalAntiAddiction::dialogShowing() const { return window_ && window_->activeSelf(); }

void LocalAntiAddiction::init(const std::string& clientId, const AntiAddictionConfig& config, MessageHandler onMessage,
                              ErrorHandler onError) {
  ++initCount_;
  clientId_ = clientId;
  config_ = config;
  // Stored before the checks below, because fail reports through onError_.
  onMessage_ = std::move(onMessage);
  onError_ = std::move(onError);
  // Cleared first, so a repeated init that fails also withdraws an earlier success.
  ready_ = false;
  if (clientId.empty()) return fail("clientId 为空");
  if (settings_.answer == "initError") return fail(settings_.initErrorText);
  ready_ = true;
  engine::log::debug("anti-addiction: initialised (time limits " + std::string(config.enableTimeLimit ? "on" : "off") +
                     ", payment limits " + (config.enablePaymentLimit ? "on" : "off") + ")");
}

void LocalAntiAddiction::startup(const std::string& userIdentifier, bool useServiceLogin) {
  ++startupCount_;
  usedServiceLogin_ = useServiceLogin;
  // Only the length of the identifier is kept, not its text.
  identifierLength_ = userIdentifier.size();
  if (!ready_) {
    engine::log::error("anti-addiction: started without a successful initialisation; no answer");
    return;
  }
  invokeRealtime(std::max(0.0f, settings_.answerSeconds), [this] {
    // The setting is read when the wait is over. With the dialog the player's button decides the
    // code and the scripted answer is not used.
    if (settings_.dialog) window_->setActive(true);
    else answer(codeOf(settings_.answer));
  });
}

void LocalAntiAddiction::answer(int code) {
  AntiAddictionMessage m;
  m.code = code;
  // Only a refusal carries a title and description; other codes go out with those fields at their
  // defaults.
  if (code == anti_addiction_code::REAL_NAME_STOP) {
    m.title = "实名认证未完成";
    m.description = "需完成实名认证才能进入游戏";
  }
  deliver(std::move(m));
}

void LocalAntiAddiction::deliver(AntiAddictionMessage message) {
  engine::log::debug("anti-addiction: answers " + std::to_string(message.code));
  std::weak_ptr<int> alive = alive_;
  // Posted, so the handler runs from the main-thread queue and not inside the button click or
  // timer that caused it. onMessage_ is looked up at that point, so after a second init the newer
  // handler receives the message.
  scene().mainThread().post([this, alive, message] {
    if (!alive.expired() && onMessage_) onMessage_(message);
  });
}

void LocalAntiAddiction::fail(const std::string& text) {
  engine::log::error("anti-addiction: initialisation failed: " + text);
  std::weak_ptr<int> alive = alive_;
  // Goes the same way as deliver, so a game calling init gets the error from the queue and not in
  // the middle of its own call.
  scene().mainThread().post([this, alive, text] {
    if (!alive.expired() && onError_) onError_(text);
  });
}

void LocalAntiAddiction::enterGame() {
  inGame_ = true;
  engine::log::debug("anti-addiction: the player is in the game");
}

void LocalAntiAddiction::leaveGame() {
  inGame_ = false;
  // Not cleared by enterGame, so it tells that the player has left at least once, while inGame_
  // gives the present state.
  left_ = true;
  engine::log::debug("anti-addiction: the player leaves");
}

}  // namespace klotski
