#pragma once
// The anti-addiction service of this machine, in process: it answers the game's start-up with
// the service's message codes, as its settings say, so every path can be played and tested:
//   "pass"      500 (the player may play), by default, without a dialog;
//   "refuse"    9002 (the real-name window was closed: the game must not go on);
//   "initError" the initialisation fails (the error handler gets initErrorText);
//   digits      that code ("1030", "1200", ...).
// The answer comes answerSeconds after the start (a late answer: more seconds). With `dialog` the
// service first shows its real-name window, a panel over the game, and the player's choice
// answers instead: 进入游戏 gives 500, 关闭 gives 9002. An empty client id fails the
// initialisation. Nothing leaves the machine and no identifier is logged.
//
//   auto& svc = scene.createObject("AntiAddiction").addComponent<LocalAntiAddiction>(settings);
//   svc.init(clientId, {}, onMessage, onError);   svc.startup(playerId, false);
//
// Times are unscaled seconds of the scene's clock. Handlers are called on the main thread at the
// start of a frame (never inside init or startup). The component owns its canvas (a child).
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/json_io.hpp"
#include "game/protocol/anti_addiction.hpp"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace klotski {

struct AntiAddictionSettings {
  std::string answer = "pass";  // "pass", "refuse", "initError" or a code in digits
  float answerSeconds = 0.5f;   // from startup to the answer (or to the dialog)
  bool dialog = false;          // the real-name window first; the player's choice answers
  std::string initErrorText = "初始化参数错误";  // what a failed initialisation reports
};
ENGINE_JSON_RECORD(AntiAddictionSettings, answer, answerSeconds, dialog, initErrorText)

// The file's settings (a missing, damaged or mistyped file or member is an error line and keeps
// the defaults), then KLOTSKI_ANTIADDICTION_ANSWER, _SECONDS and _DIALOG (1 / 0) of the
// environment over them.
AntiAddictionSettings loadAntiAddictionSettings(const std::string& path);

class LocalAntiAddiction : public engine::Component, public AntiAddictionService {
 public:
  static constexpr int kCanvasOrder = 920;  // over every screen and the ad network's videos

  explicit LocalAntiAddiction(AntiAddictionSettings settings = {});

  void init(const std::string& clientId, const AntiAddictionConfig& config, MessageHandler onMessage,
            ErrorHandler onError) override;
  void startup(const std::string& userIdentifier, bool useServiceLogin) override;
  void enterGame() override;
  void leaveGame() override;

  AntiAddictionSettings& settings() { return settings_; }
  // What the game did, for tests and the log.
  int initCount() const { return initCount_; }
  int startupCount() const { return startupCount_; }
  bool inGame() const { return inGame_; }
  bool left() const { return left_; }
  const std::string& clientId() const { return clientId_; }
  const AntiAddictionConfig& config() const { return config_; }
  bool usedServiceLogin() const { return usedServiceLogin_; }
  // The identifier's length (the identifier itself is not kept for show).
  std::size_t identifierLength() const { return identifierLength_; }

  // The real-name window.
  bool dialogShowing() const;
  engine::Button* enterButton() const { return enter_; }
  engine::Button* closeButton() const { return close_; }

  void awake() override;
  void onDestroy() override;

 private:
  void answer(int code);
  void deliver(AntiAddictionMessage message);
  void fail(const std::string& text);
  void build();

  AntiAddictionSettings settings_;
  MessageHandler onMessage_;
  ErrorHandler onError_;
  AntiAddictionConfig config_;
  std::string clientId_;
  bool ready_ = false;  // initialised without an error
  int initCount_ = 0;
  int startupCount_ = 0;
  bool usedServiceLogin_ = false;
  std::size_t identifierLength_ = 0;
  bool inGame_ = false;
  bool left_ = false;
  engine::GameObject* window_ = nullptr;
  engine::Button* enter_ = nullptr;
  engine::Button* close_ = nullptr;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // posted answers are dropped once it is gone
};

}  // namespace klotski
