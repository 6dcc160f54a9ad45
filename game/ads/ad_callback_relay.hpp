#pragma once
// Brings the ad network's callbacks to the main thread. A worker hands its listeners one relay;
// a listener passes each callback through run(), which acts at once on the main thread and
// otherwise posts the call to the scene's main-thread queue (it then runs at the start of the
// next frame). After the worker is gone (detach), calls are dropped.
//
//   auto relay = std::make_shared<AdCallbackRelay>(scene().mainThreadQueue());
//   relay->run("OnAdClose", [this] { noteClose(); });     // from any thread
#include <functional>
#include <memory>
#include <string>

#include "engine/core/main_thread_queue.hpp"

namespace klotski {

class AdCallbackRelay : public std::enable_shared_from_this<AdCallbackRelay> {
 public:
  AdCallbackRelay(std::shared_ptr<engine::MainThreadQueue> queue, std::string owner)
      : queue_(std::move(queue)), owner_(std::move(owner)) {}

  void run(const char* what, std::function<void()> fn);
  // Main thread only.
  void detach() { attached_ = false; }
  bool attached() const { return attached_; }

 private:
  std::shared_ptr<engine::MainThreadQueue> queue_;
  std::string owner_;
  bool attached_ = true;  // read and written on the main thread only
};

}  // namespace klotski
