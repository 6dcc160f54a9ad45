#pragma once
// The main-thread queue: any thread posts a function; the loop runs them at the start of the
// next frame, in the order posted.
//
//   std::shared_ptr<engine::MainThreadQueue> q = scene.mainThreadQueue();   // keep it in a worker
//   std::thread([q] { auto reply = fetch(); q->post([reply] { show(reply); }); }).detach();
//
// Holding the shared_ptr keeps posting safe even after the scene has gone: the scene closes its
// queue as it goes, which drops the work still waiting and all that is posted later (so a task
// that holds the queue itself does not keep it alive). Functions posted while the queue runs wait
// for the next frame.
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
  // Drops what waits and every later post (the scene's end).
  void close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
  bool closed_ = false;
};

}  // namespace engine
