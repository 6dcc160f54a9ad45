#pragma once
// The main-thread queue: any thread posts a function; the loop runs them at the start of the
// next frame, in the order posted.
//
//   std::shared_ptr<engine::MainThreadQueue> q = scene.mainThreadQueue();   // keep it in a worker
//   std::thread([q] { auto reply = fetch(); q->post([reply] { show(reply); }); }).detach();
//
// Holding the shared_ptr keeps posting safe even after the scene has gone (the work is then
// dropped). Functions posted while the queue runs wait for the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  void post(std::function<void()> fn);
  // Runs everything posted so far (main thread only); exceptions are logged.
  void runAll();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace engine
