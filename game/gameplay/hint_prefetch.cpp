/*
 * A position moves through three slots guarded by one mutex: prepare puts it in waiting_, and run
 * moves it to working_ and then, together with its steps, to done_. The planner runs with the
 * mutex released, so prepare and ready never wait for a search; take does, but just for the
 * position being solved.
 */
#include "game/gameplay/hint_prefetch.hpp"

#include "game/puzzle/klotski_hints.hpp"
#include "game/puzzle/klotski_solution.hpp"

namespace klotski {

// worker_ is declared last, so the mutex, the conditions and the slots exist before run starts
// using them.
HintPrefetch::HintPrefetch() : worker_([this] { run(); }) {}

HintPrefetch::~HintPrefetch() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void HintPrefetch::prepare(const std::string& board, const std::vector<char16_t>& letters) {
  Job job{board, letters};
  {
    std::lock_guard lock(mutex_);
    if (done_ == job || working_ == job || waiting_ == job) return;
    waiting_ = std::move(job);
  }
  wake_.notify_one();
}

std::optional<std::vector<HintInfor>> HintPrefetch::take(const std::string& board,
                                                         const std::vector<char16_t>& letters) {
  const Job job{board, letters};
  std::unique_lock lock(mutex_);
  // run fills done_ and clears working_ under one lock, so the wait ends with the steps ready for
  // the next line.
  if (working_ == job) finished_.wait(lock, [&] { return working_ != job; });
  if (done_ == job) return steps_;
  if (waiting_ == job) waiting_.reset();  // solved by the caller now
  return std::nullopt;
}

bool HintPrefetch::ready(const std::string& board, const std::vector<char16_t>& letters) {
  std::lock_guard lock(mutex_);
  return done_ == Job{board, letters};
}

void HintPrefetch::run() {
  klotskiSolution::prepare();  // this thread's search memory
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || waiting_; });
    if (stop_) return;
    working_ = std::move(waiting_);
    waiting_.reset();
    // Copied, not moved: working_ must keep the position during the unlocked search for prepare
    // and take to recognise it.
    Job job = *working_;
    lock.unlock();
    std::string board = job.board;
    std::vector<HintInfor> steps = klotskiHints::getHintList(board, klotskiHints::formBlockIndexMap(job.letters));
    lock.lock();
    done_ = std::move(job);
    steps_ = std::move(steps);
    working_.reset();
    finished_.notify_all();
  }
}

}  // namespace klotski
