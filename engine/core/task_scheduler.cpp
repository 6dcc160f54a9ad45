/*
 * Keeps delayed tasks in a heap ordered by due time, then by sequence number, with the earliest at
 * the front. Heap entries own the task states and handles only watch them, so cancelling just
 * marks a state as done, and its entry stays until a run or a sweep removes it.
 * dropDestroyedOwners() has to run while the owner pointers can still be read.
 */
#include "engine/core/task_scheduler.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

void TaskHandle::cancel() {
  if (auto s = s_.lock()) {
    s->done = true;
    s->fn = nullptr;  // releases what the task captured now, not when it would have been due
  }
}

bool TaskHandle::pending() const {
  auto s = s_.lock();
  return s && !s->done;
}

TaskHandle TaskScheduler::schedule(double due, std::function<void()> fn, const GameObject* owner) {
  auto state = std::make_shared<TaskState>();
  state->fn = std::move(fn);
  state->due = due;
  state->seq = nextSeq_++;
  state->owner = owner;
  if (owner) hasOwners_ = true;
  if (owner && owner->destroyed()) state->done = true;
  heap_.push_back({due, state->seq, state});
  std::push_heap(heap_.begin(), heap_.end(), later);
  return TaskHandle(state);
}

void TaskScheduler::runDue(double now) {
  // Numbers from here on belong to tasks scheduled during this run. With nextSeq_ at 5, a new task
  // numbered 5 goes to deferred_, so one that reschedules itself for now cannot keep the loop
  // going.
  const std::uint64_t limit = nextSeq_;
  while (!heap_.empty() && heap_.front().due <= now + Clock::kEpsilon) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Entry e = std::move(heap_.back());
    heap_.pop_back();
    TaskState& s = *e.state;
    if (s.done) continue;
    if (e.seq >= limit) {
      deferred_.push_back(std::move(e));
      continue;
    }
    // Marked before the call, so inside the task its own handle is no longer pending. The function
    // is moved out too, so a cancel from there cannot destroy it while it runs.
    s.done = true;
    if (s.owner && s.owner->destroyed()) {
      s.fn = nullptr;
      continue;
    }
    std::function<void()> fn = std::move(s.fn);
    s.fn = nullptr;
    if (!fn) continue;
    if (s.owner) {
      s.owner->guarded("task", fn);
    } else {
      try {
        fn();
      } catch (const std::exception& ex) {
        log::error(std::string("task failed: ") + ex.what());
      } catch (...) {
        log::error("task failed: unknown exception");
      }
    }
  }
  for (Entry& e : deferred_) {
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), later);
  }
  deferred_.clear();
}

void TaskScheduler::dropDestroyedOwners() {
  if (!hasOwners_) return;
  std::size_t before = heap_.size();
  std::erase_if(heap_, [](const Entry& e) {
    TaskState& s = *e.state;
    if (s.done) return true;
    if (!s.owner || !s.owner->destroyed()) return false;
    s.done = true;
    s.fn = nullptr;
    s.owner = nullptr;
    return true;
  });
  // Erasing from the middle breaks the heap order that runDue() relies on.
  if (heap_.size() != before) std::make_heap(heap_.begin(), heap_.end(), later);
}

std::size_t TaskScheduler::pendingCount() const {
  return static_cast<std::size_t>(
      std::count_if(heap_.begin(), heap_.end(), [](const Entry& e) { return !e.state->done; }));
}

void TaskScheduler::clear() {
  for (Entry& e : heap_) {
    e.state->done = true;
    e.state->fn = nullptr;
  }
  heap_.clear();
}

}  // namespace engine
