/*
 * Runs one platform sign-in as a shared Attempt, held by both the platform's callback and a
 * timeout routine. Whichever runs later sees through the flag whether an answer came. The timeout
 * only toasts and does not end the attempt, so a late success still calls onSuccess.
 */
#include "game/online/platform_login.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/routine.hpp"
#include "engine/kit/toast.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/protocol/social_platform.hpp"

namespace klotski {
namespace {

constexpr float kToastSeconds = 1.5f;

struct Attempt {
  PlatformLogin login;
  bool isAuthenticateRturn = false;  // the platform has answered
};

void toast(const std::string& text) {
  if (text.empty()) return;
  if (engine::Toast* t = engine::Toast::Instance()) t->Show(text, kToastSeconds);
}

void answered(Attempt& a, SocialPlatform* platform, bool success) {
  // A platform that calls back twice would otherwise repeat the toast or onSuccess.
  if (a.isAuthenticateRturn) return;  // one answer per attempt
  a.isAuthenticateRturn = true;
  if (!success) {
    toast(a.login.failureText);
    engine::log::debug("Authenticationed Fail!");
    return;
  }
  engine::log::debug("Authenticationessful");
  engine::log::debug("Username: " + (platform ? platform->localUserName() : std::string()) +
                     " User ID: " + (platform ? platform->localUserId() : std::string()));
  if (a.login.onSuccess) a.login.onSuccess(a.login.mode);
}

engine::Routine waitForAnswer(std::shared_ptr<Attempt> a) {
  co_await engine::wait(a->login.waitSeconds);
  // An upload runs in the background of play, so only a request to show the board reports the
  // timeout.
  if (!a->isAuthenticateRturn && a->login.mode == LeaderboarMode::SHOW_BOARD) toast(a->login.timeoutText);
}

}  // namespace

void startPlatformLogin(PlatformLogin login) {
  auto attempt = std::make_shared<Attempt>(Attempt{std::move(login), false});
  LeaderboardHost* host = LeaderboardHost::current();
  SocialPlatform* platform = host ? host->social : nullptr;
  if (!host || !platform) {
    engine::log::error("platform leaderboard: no platform game services to sign in to");
    // Ends as a failed sign-in, so the caller's failure text is shown and no timeout routine
    // starts.
    answered(*attempt, nullptr, false);
    return;
  }
  // The answer may come after the host has gone: then nothing is done with it.
  std::weak_ptr<bool> alive = host->alive();
  platform->authenticate([attempt, alive, platform](bool success) {
    if (auto a = alive.lock(); a && *a) answered(*attempt, platform, success);
  });
  // If the platform answered during the call above, the flag is already set and the routine ends
  // without a toast.
  host->routines().startRoutine(waitForAnswer(attempt));
}

}  // namespace klotski
