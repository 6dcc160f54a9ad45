#include "engine/core/main_thread_queue.hpp"

#include "engine/core/log.hpp"

namespace engine {

void MainThreadQueue::post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;  // fn goes after the lock is let go (its captures may post)
    pending_.push_back(std::move(fn));
  }
}

void MainThreadQueue::close() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
  }
  // Destroyed off the lock: a capture's destructor may post (and is then dropped too).
}

bool MainThreadQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void MainThreadQueue::runAll() {
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return;
    running_.swap(pending_);
  }
  // Outside the lock: a task may post more (they run next frame).
  for (auto& fn : running_) {
    try {
      if (fn) fn();
    } catch (const std::exception& e) {
      log::error(std::string("main-thread task failed: ") + e.what());
    } catch (...) {
      log::error("main-thread task failed: unknown exception");
    }
  }
  running_.clear();
}

std::size_t MainThreadQueue::size() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace engine
