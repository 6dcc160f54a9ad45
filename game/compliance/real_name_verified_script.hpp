#pragma once
// The real-name verification screen's logic: the player types a personal name and a resident
// identity number; the input is checked locally, minors are turned away, and an adult's pair is
// checked by the verification service. Failed service checks are limited to 3 a day (the
// server's day), with a 60 s cool-down after the first and 120 s after the second. A success
// is stored and survives restarts.
//
//   auto& s = screenObject.addComponent<RealNameVerifiedScript>();
//   s.nameInput = &name;  s.codeInput = &code;  s.confirmBtn = &confirm;  s.exitBtn = &exit;
//   s.resultTxtTips = &tips;  s.countDownWidget = &countDown;   // the scene's controls
//   s.services.settings = &store;                                // where the record is kept
//   s.sussVerifedCallBack = [] { ... };
//   bool done = RealNameVerifiedScript::IsSussVerifed(store);
//
// Each time the screen's object becomes active its set-up runs: the network message when there
// is none, and 0.5 s later the record is loaded against the day of the time control's clock,
// aligned first by a network-time query (SNTP, on a worker thread; the device clock when no
// good answer comes). The service call also runs on a worker thread; the screen shows its wait
// message and keeps drawing meanwhile, and the confirm button stays non-interactive until the
// reply; the screen must stay open until then (closing it ends the routine and drops the reply). "Today" never goes back: a clock set behind the day of the stored count does not give
// new attempts.
//
// Nothing of the name or the number is stored; every log line that may hold them is masked.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/settings_store.hpp"
#include "game/protocol/name_code_result.hpp"
#include "game/compliance/verifed_name_code_info.hpp"
#include "game/util/sntp_client.hpp"

namespace engine {
class Button;
class InputField;
class UiText;
}  // namespace engine

namespace klotski {

class CountDownWidget;

class RealNameVerifiedScript : public engine::Component {
 public:
  static constexpr std::string_view NameCodeVerifiedTryTimes = "NameCodeVerifiedTryTimes";
  static constexpr std::int32_t MAX_TRYTIME_A_DAY = 3;
  static constexpr float kSetUpDelay = 0.5f;  // seconds from set-up to loading the record
  static constexpr float kToastSeconds = 1.5f;

  // Messages of the screen.
  static constexpr std::string_view kNoNetwork = "实名认证需要打开网络";
  static constexpr std::string_view kBadNumber = "身份证有误，请输入正确身份证";
  static constexpr std::string_view kBadName = "姓名有误，请输入正确姓名";
  static constexpr std::string_view kMinor = "暂时谢绝未成年人进入";
  static constexpr std::string_view kWaiting = "认证中...,请耐心等待";
  static constexpr std::string_view kRequestFailed = "认证请求失败，请检查网络后重试或稍后再试";
  static constexpr std::string_view kNotFound = "无法查询到该姓名与身份证号";
  static constexpr std::string_view kMismatch = "姓名与身份证号不匹配";
  static constexpr std::string_view kSuccess = "实名匹配成功";
  // "今日 3 次实名认证次数已使用完，请明日再试".
  static std::string usedUpMessage();

  // What the screen works with; empty members take the defaults named.
  struct Services {
    engine::SettingsStore* settings = nullptr;  // required: where the record is kept
    // The service call, run on a worker thread (default: IDCodeAndNameVerifeidApi::doGet with
    // the settings of the environment). None: no reply.
    using Verify = std::function<std::optional<NameCodeResult>(const std::string& number, const std::string& name)>;
    Verify verify;
    // The time server (default: SntpOptions::FromSettings()).
    std::optional<SntpOptions> networkTime;
    std::function<bool()> networkReachable;  // default: the Device system's, else reachable
    std::function<void()> quitApplication;   // default: the Device system's quit, else nothing
    std::function<void()> hideScreen;        // default: deactivates the screen's object
    std::function<void(const std::string& text, float seconds)> showToast;  // default: engine::Toast
  };

  // Controls (set in the scene).
  engine::InputField* nameInput = nullptr;
  engine::InputField* codeInput = nullptr;
  engine::Button* confirmBtn = nullptr;
  engine::Button* exitBtn = nullptr;
  engine::UiText* resultTxtTips = nullptr;
  CountDownWidget* countDownWidget = nullptr;
  Services services;

  std::function<void()> sussVerifedCallBack;  // called once after a successful verification
  std::int32_t tryTimes = 0;                  // failed service checks counted today
  VerifedNameCodeInfo verifedNameCodeInfo;    // the stored record, loaded on set-up
  std::int64_t dateTimeNow = 0;               // "now" as local ticks, fixed when the record is (re)loaded

  // The settings panel's entry: offered when the host asks for real-name checks
  // (isNeedNameCodeVerifed 1); opening shows the UI controller's realNameVerify panel through the
  // screen stack (false when there is none).
  static bool IsOfferedInSettings();
  static bool OpenScreen();

  // False when the record is absent or empty; otherwise loads it and answers its flag.
  bool isSussVerifed();
  static bool IsSussVerifed(const engine::SettingsStore& settings);

  // Age in whole years (days since the birth date / 365) at dateTimeNow; 0 for a blank text or
  // one without a birth date.
  int GetAgeByIdCard(std::string_view idCard) const;
  // An 18-character number whose 17th character is an odd digit; false otherwise.
  static bool GetGenderByIdCard(std::string_view idCard);

  // Reloads "now" and the record and applies the daily limit; `append` puts its message on a
  // new line under the current one.
  engine::Routine resetData(bool append);

  // The record has been loaded since the screen last opened (the confirm routine waits for it).
  bool recordLoaded() const { return loaded_; }
  // A confirm routine is under way.
  bool confirming() const { return confirm_.running(); }

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Routine confirmRoutine();
  engine::Routine addTryTimesAndCold(std::string tips);
  void show(std::string_view message);
  void showOrAppend(std::string_view message, bool append);
  void save();
  void loadRecord();
  void setConfirmInteractable(bool on);
  bool networkReachable() const;

  engine::RoutineHandle confirm_;
  engine::RoutineHandle reset_;
  engine::TaskHandle setUpTask_;
  bool loaded_ = false;
};

}  // namespace klotski
