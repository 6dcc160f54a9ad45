#include "game/compliance/real_name_verified_script.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/toast.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/compliance/count_down_widget.hpp"
#include "game/compliance/id_code_and_name_verifeid_api.hpp"
#include "game/compliance/identity_card_validation.hpp"
#include "game/platform/android_util.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/util/time_ctrl.hpp"

namespace klotski {
namespace {

// The reply of a service call made on a worker thread; the worker holds it too, so the screen
// may go away while the call runs.
struct PendingVerdict {
  std::atomic<bool> done{false};
  std::mutex lock;
  std::optional<NameCodeResult> verdict;

  std::optional<NameCodeResult> take() {
    std::lock_guard l(lock);
    return std::move(verdict);
  }
};

// Runs the call on a worker thread. (Kept out of the routine, as are the wait conditions below:
// g++ 12 miscompiles lambdas written inside a coroutine, which then lose what they store.)
std::shared_ptr<PendingVerdict> startVerification(const RealNameVerifiedScript::Services::Verify& verify,
                                                  const std::string& number, const std::string& name) {
  auto pending = std::make_shared<PendingVerdict>();
  std::thread([pending, verify, number, name] {
    std::optional<NameCodeResult> answer;
    try {
      answer = verify ? verify(number, name) : IDCodeAndNameVerifeidApi::doGet(number, name);
    } catch (const std::exception& e) {
      engine::log::error(IDCodeAndNameVerifeidApi::personalDataMask(number, name).apply(
          std::string("verification request failed: ") + e.what()));
    } catch (...) {
      engine::log::error("verification request failed");
    }
    {
      std::lock_guard l(pending->lock);
      pending->verdict = std::move(answer);
    }
    pending->done.store(true, std::memory_order_release);
  }).detach();
  return pending;
}

bool finished(const std::shared_ptr<PendingVerdict>& pending) {
  return pending->done.load(std::memory_order_acquire);
}

// Outside the basic plane the name check lets every character through; of those only the
// ideographs of the supplementary ideographic planes (U+20000..U+3FFFF) can be part of a name.
// Emoji and other symbols are not sent to the service.
bool hasSupplementaryNonIdeograph(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xF8) != 0xF0 || i + 3 >= utf8.size()) continue;
    const std::uint32_t cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12) |
                             ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6) |
                             (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
    if (cp < 0x20000 || cp > 0x3FFFF) return true;
    i += 3;
  }
  return false;
}

bool readNumber(std::string_view digits, int& out) {
  out = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    out = out * 10 + (ch - '0');
  }
  return !digits.empty();
}

std::string trimmed(std::string_view s) { return engine::utf8::trim(s); }

}  // namespace

std::string RealNameVerifiedScript::usedUpMessage() {
  return "今日 " + std::to_string(MAX_TRYTIME_A_DAY) + " 次实名认证次数已使用完，请明日再试";
}

bool RealNameVerifiedScript::IsOfferedInSettings() { return AndroidUtil::isNeedNameCodeVerifed() == 1; }

bool RealNameVerifiedScript::OpenScreen() {
  UIController* ui = UIController::instance;
  if (!ui || !ui->realNameVerify) return false;
  if (!ui->realNameVerify->IsShowing()) ui->realNameVerify->Show();
  return true;
}

bool RealNameVerifiedScript::IsSussVerifed(const engine::SettingsStore& settings) {
  const std::string text = settings.getString(NameCodeVerifiedTryTimes);
  if (text.empty()) return false;
  const auto parsed = engine::parseJson<VerifedNameCodeInfo>(text);
  return parsed && parsed.value.isSussVerifed;
}

bool RealNameVerifiedScript::isSussVerifed() {
  if (!services.settings || services.settings->getString(NameCodeVerifiedTryTimes).empty()) return false;
  loadRecord();
  return verifedNameCodeInfo.isSussVerifed;
}

int RealNameVerifiedScript::GetAgeByIdCard(std::string_view idCard) const {
  const std::string id = trimmed(idCard);
  int year = 0, month = 0, day = 0;
  bool ok = false;
  if (id.size() == 18) {
    ok = readNumber(std::string_view(id).substr(6, 4), year) && readNumber(std::string_view(id).substr(10, 2), month) &&
         readNumber(std::string_view(id).substr(12, 2), day);
  } else if (id.size() == 15) {
    ok = readNumber(std::string_view(id).substr(6, 2), year) && readNumber(std::string_view(id).substr(8, 2), month) &&
         readNumber(std::string_view(id).substr(10, 2), day);
    year += 1900;
  }
  std::int64_t birth = 0;
  if (!ok || !LocalTicks::ofDate(year, month, day, birth)) return 0;
  // Whole days over 365, the remainder dropped: a player counts as 18 from day 6570.
  const std::int64_t days = LocalTicks::day(dateTimeNow) - LocalTicks::day(birth);
  return static_cast<int>(days / 365);
}

bool RealNameVerifiedScript::GetGenderByIdCard(std::string_view idCard) {
  const std::string id = trimmed(idCard);
  if (id.size() != 18) return false;
  const char c = id[16];
  return c >= '0' && c <= '9' && (c - '0') % 2 == 1;
}

void RealNameVerifiedScript::awake() {
  if (confirmBtn) {
    confirmBtn->onClick.add([this] {
      if (!engine::InputGate::of(scene()).canInput(0.25f, true)) return;
      if (confirm_.running()) return;
      confirm_ = startRoutine(confirmRoutine());
    });
  }
  if (exitBtn) {
    exitBtn->onClick.add([this] {
      if (!engine::InputGate::of(scene()).canInput(0.25f, true)) return;
      if (services.quitApplication) services.quitApplication();
      else if (auto* device = scene().system<engine::Device>()) device->requestQuit();
    });
  }
}

void RealNameVerifiedScript::onEnable() {
  // The screen's set-up, each time it opens.
  loaded_ = false;
  show("");
  const bool counting = countDownWidget && countDownWidget->counting();
  if (!counting) {
    if (countDownWidget) countDownWidget->gameObject().setActive(false);
    if (confirmBtn) confirmBtn->gameObject().setActive(true);
    setConfirmInteractable(true);
  }
  if (!networkReachable()) show(kNoNetwork);
  setUpTask_.cancel();
  setUpTask_ = invoke(kSetUpDelay, [this] { reset_ = startRoutine(resetData(false)); });
}

void RealNameVerifiedScript::onDisable() {
  // Closed before its set-up ran: the next opening starts its own.
  setUpTask_.cancel();
}

bool RealNameVerifiedScript::networkReachable() const {
  if (services.networkReachable) return services.networkReachable();
  if (auto* device = scene().system<engine::Device>()) return device->networkReachable();
  return true;
}

void RealNameVerifiedScript::show(std::string_view message) {
  if (resultTxtTips) resultTxtTips->text = std::string(message);
}

void RealNameVerifiedScript::showOrAppend(std::string_view message, bool append) {
  if (!resultTxtTips) return;
  if (append && !resultTxtTips->text.empty()) resultTxtTips->text += "\n" + std::string(message);
  else resultTxtTips->text = std::string(message);
}

void RealNameVerifiedScript::setConfirmInteractable(bool on) {
  if (confirmBtn) confirmBtn->setInteractable(on);
}

void RealNameVerifiedScript::loadRecord() {
  verifedNameCodeInfo = VerifedNameCodeInfo{};
  verifedNameCodeInfo.timestamp = dateTimeNow;
  if (!services.settings) return;
  const std::string text = services.settings->getString(NameCodeVerifiedTryTimes);
  if (text.empty()) return;
  auto parsed = engine::parseJson<VerifedNameCodeInfo>(text);
  if (!parsed) {
    // A damaged record counts as none; it is replaced at the next save.
    engine::log::error("the stored verification record is damaged: " + parsed.error);
    return;
  }
  verifedNameCodeInfo = parsed.value;
}

void RealNameVerifiedScript::save() {
  if (!services.settings) return;
  services.settings->setString(NameCodeVerifiedTryTimes, engine::toJsonText(verifedNameCodeInfo));
  // At once: a count that a kill could lose would be an attempt given back.
  services.settings->save();
}

engine::Routine RealNameVerifiedScript::resetData(bool append) {
  if (!networkReachable()) {
    showOrAppend(kNoNetwork, append);
    append = true;
  } else {
    TimeCtrl& clock = TimeCtrl::Instance();
    if (clock.NetworkTimeDue()) {
      const SntpOptions options = services.networkTime ? *services.networkTime : SntpOptions::FromSettings();
      const std::shared_ptr<const SntpClient::Pending> pending = SntpClient::Start(options);
      co_await waitUntil(std::bind(&SntpClient::Pending::Finished, pending));
      TimeCtrl::Instance().ApplyNetworkTime(pending->Answer());
    }
  }
  TimeCtrl& clock = TimeCtrl::Instance();
  dateTimeNow = LocalTicks::fromClockMs(clock.GetNowTimeMs());
  loadRecord();

  const std::int64_t recordDay = LocalTicks::day(verifedNameCodeInfo.timestamp);
  const std::int64_t today = LocalTicks::day(dateTimeNow);
  if (today > recordDay) {
    verifedNameCodeInfo.timestamp = dateTimeNow;
    verifedNameCodeInfo.trytimes = 0;
  } else if (today < recordDay && clock.IsSetServerTime()) {
    // A server's day earlier than the record's: the record was dated by a device clock that ran
    // ahead. The count stays and belongs to the server's today from now on.
    verifedNameCodeInfo.timestamp = dateTimeNow;
    save();
  }
  // A device clock behind the record's day leaves the record as it is: no new attempts.

  tryTimes = verifedNameCodeInfo.trytimes;
  if (tryTimes >= MAX_TRYTIME_A_DAY) {
    showOrAppend(usedUpMessage(), append);
    setConfirmInteractable(false);
  }
  loaded_ = true;
}

engine::Routine RealNameVerifiedScript::confirmRoutine() {
  engine::log::debug("confirmClick");
  setConfirmInteractable(false);
  // A tap before the record is in would count against a day that was never read.
  if (!loaded_) co_await waitUntil(std::bind(&RealNameVerifiedScript::recordLoaded, this));

  const std::string number = codeInput ? codeInput->trimmedText() : std::string();
  if (!IdentityCardValidation::CheckIdCard(std::string_view(number))) {
    show(kBadNumber);
    setConfirmInteractable(true);
    co_return;
  }
  const std::string name = nameInput ? nameInput->trimmedText() : std::string();
  if (!IdentityCardValidation::CheckName(std::string_view(name)) || hasSupplementaryNonIdeograph(name)) {
    show(kBadName);
    setConfirmInteractable(true);
    co_return;
  }
  if (GetAgeByIdCard(number) <= 17) {
    show(kMinor);
    setConfirmInteractable(true);
    co_return;
  }
  if (tryTimes >= MAX_TRYTIME_A_DAY) {
    show(usedUpMessage());
    co_return;
  }

  show(kWaiting);
  co_await nextFrame();  // the wait message is drawn before the call

  const std::shared_ptr<PendingVerdict> pending = startVerification(services.verify, number, name);
  co_await waitUntil(std::bind(finished, pending));

  const std::optional<NameCodeResult> result = pending->take();
  if (!result) {
    show(kRequestFailed);
    setConfirmInteractable(true);
    co_return;
  }
  if (result->error_code != 0) {
    co_await addTryTimesAndCold(std::string(kNotFound));
    co_return;
  }
  if (!result->result.isok) {
    co_await addTryTimesAndCold(std::string(kMismatch));
    co_return;
  }

  if (services.showToast) services.showToast(std::string(kSuccess), kToastSeconds);
  else if (engine::Toast* toast = engine::Toast::Instance()) toast->Show(std::string(kSuccess), kToastSeconds);
  verifedNameCodeInfo.isSussVerifed = true;
  save();
  std::function<void()> callback = sussVerifedCallBack;
  if (services.hideScreen) services.hideScreen();
  else gameObject().setActive(false);
  if (callback) callback();
}

engine::Routine RealNameVerifiedScript::addTryTimesAndCold(std::string tips) {
  tryTimes += 1;
  verifedNameCodeInfo.trytimes = tryTimes;
  save();
  const std::int32_t counted = tryTimes;
  show(tips + "\n（今日剩余" + std::to_string(MAX_TRYTIME_A_DAY - counted) + "次认证次数）");
  co_await resetData(true);
  if (counted == 1 || counted == 2) {
    if (countDownWidget) countDownWidget->startCountDown(counted);
  } else if (tryTimes < MAX_TRYTIME_A_DAY) {
    setConfirmInteractable(true);  // the day turned while the count was saved
  }
}

}  // namespace klotski
