/*
 * Chooses by thread id whether a callback runs now or is queued, and reads attached_ only where
 * the callback would act.
 */
#include "game/ads/ad_callback_relay.hpp"

#include <thread>

#include "engine/core/log.hpp"
#include "game/ads/csj_example.hpp"

namespace klotski {

void AdCallbackRelay::run(const char* what, std::function<void()> fn) {
  const bool onMain = std::this_thread::get_id() == CSJExample::MainThreadId;
  engine::log::debug(owner_ + " " + what + (onMain ? " on the main thread" : " off the main thread: deferred to it"));
  if (onMain) {
    if (attached_ && fn) fn();
    return;
  }
  if (!queue_) return;
  // The captured self keeps the relay alive until the queued call runs; a detach made in between
  // still drops it.
  queue_->post([self = shared_from_this(), fn = std::move(fn)] {
    if (self->attached_ && fn) fn();
  });
}

}  // namespace klotski
