#pragma once
// Delayed tasks: run a function once after some seconds of game time (or of unscaled time).
//
//   engine::TaskHandle h = scene.after(2.5, [&] { ... }, &owner);   // owner: dropped with it
//   engine::TaskHandle r = scene.afterRealtime(1.0, [&] { ... });   // ignores the time scale
//   invoke(0.5f, [this] { ... });   // inside a Component: owned by its object
//   h.cancel();  h.pending();
//
// A task due at t runs in the first frame whose time reaches t (within Clock::kEpsilon), in the
// tasks phase after update. Tasks due in the same frame run in due order, then in the order they
// were scheduled; one scheduled while tasks run waits at least until the next frame.
// A task of a destroyed owner never runs. An exception in a task is logged with the owner's name.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GameObject;

struct TaskState {
  std::function<void()> fn;
  double due = 0;
  std::uint64_t seq = 0;
  const GameObject* owner = nullptr;
  bool done = false;  // ran or cancelled
};

class TaskHandle {
 public:
  TaskHandle() = default;
  void cancel();
  bool pending() const;  // scheduled and not yet run or cancelled
  explicit operator bool() const { return pending(); }

 private:
  friend class TaskScheduler;
  explicit TaskHandle(std::weak_ptr<TaskState> s) : s_(std::move(s)) {}
  std::weak_ptr<TaskState> s_;
};

// One queue of tasks on one time line; the Scene has one for game time and one for unscaled time.
class TaskScheduler {
 public:
  TaskHandle schedule(double due, std::function<void()> fn, const GameObject* owner);
  // Runs the tasks due at `now` that were scheduled before this call began.
  void runDue(double now);
  // Drops the tasks whose owner is being destroyed (before the owner's memory goes).
  void dropDestroyedOwners();
  void clear();
  std::size_t pendingCount() const;  // not yet run nor cancelled

 private:
  struct Entry {
    double due;
    std::uint64_t seq;
    std::shared_ptr<TaskState> state;
  };
  static bool later(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
  std::vector<Entry> heap_;
  std::vector<Entry> deferred_;  // due now but scheduled during this run
  std::uint64_t nextSeq_ = 0;
  bool hasOwners_ = false;
};

}  // namespace engine
