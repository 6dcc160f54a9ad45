#include "game/gameplay/moves_to_goal.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/puzzle/klotski_solution.hpp"

namespace klotski {

// ---- the worker ----

ThreadDistanceSolver::ThreadDistanceSolver() : worker_([this] { run(); }) {}

ThreadDistanceSolver::~ThreadDistanceSolver() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void ThreadDistanceSolver::solve(const std::string& board, std::function<void(std::int32_t)> done) {
  {
    std::lock_guard lock(mutex_);
    waiting_ = Job{board, std::move(done)};
  }
  wake_.notify_one();
}

void ThreadDistanceSolver::run() {
  klotskiSolution::prepare();  // this thread's search memory
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || waiting_; });
    if (stop_) return;
    Job job = std::move(*waiting_);
    waiting_.reset();
    lock.unlock();
    const std::int32_t d = MovesToGoal::distanceOf(job.board);
    if (job.done) job.done(d);
    lock.lock();
  }
}

// ---- the count ----

struct MovesToGoal::Link {
  MovesToGoal* owner = nullptr;
};

std::int32_t MovesToGoal::distanceOf(const std::string& board) {
  klotskiSolution solver;
  solver.init(board, klotskiSolution::RIGHT_ANGLE_TURN);
  if (solver.wrongBoard) return -1;
  FindResult r = solver.find();
  return r.boardList ? std::int32_t(r.boardList->size()) - 1 : -1;
}

MovesToGoal::MovesToGoal(engine::SettingsStore* settings, std::unique_ptr<DistanceSolver> solver)
    : settings_(settings), solver_(std::move(solver)), link_(std::make_shared<Link>()) {
  link_->owner = this;
}

MovesToGoal::~MovesToGoal() {
  link_->owner = nullptr;
  solver_.reset();  // joins the worker before the rest goes
}

void MovesToGoal::awake() {
  shown_ = settings_ && settings_->getInt(kSettingsKey, 0) == 1;
  refresh();
}

void MovesToGoal::onDestroy() { link_->owner = nullptr; }

void MovesToGoal::SetShown(bool on) {
  if (settings_) settings_->setInt(kSettingsKey, on ? 1 : 0);
  if (shown_ == on) return;
  shown_ = on;
  // Off: nothing is worked out, and an answer still out is dropped. On: the next frame asks.
  ++generation_;
  pending_ = false;
  asked_.clear();
  count_ = -1;
  risingUntil_ = -1;
  refresh();
}

bool MovesToGoal::rising() const { return risingUntil_ >= 0 && scene().time() < risingUntil_; }

void MovesToGoal::lateUpdate(float) {
  if (!shown_ || !field) return;
  if (risingUntil_ >= 0 && !rising()) {
    risingUntil_ = -1;
    refresh();
  }
  // After the frame's updates, so a release in this frame is asked about in this frame.
  if (!field->currentLevel || field->blockObjsInGame.empty()) return;
  // The settled position changes with every counted move, undo, replay, resume and hint step (the
  // winning move's too: the count ends on 0).
  std::string board = field->settledBoard();
  if (board != asked_) request(board);
}

void MovesToGoal::request(const std::string& board) {
  asked_ = board;
  const std::uint64_t generation = ++generation_;
  pending_ = true;
  ++requests_;
  movesAtAsk_ = field && field->gameFlow ? field->gameFlow->moveCount() : 0;
  if (!solver_) solver_ = std::make_unique<ThreadDistanceSolver>();
  std::shared_ptr<engine::MainThreadQueue> queue = scene().mainThreadQueue();
  std::shared_ptr<Link> link = link_;
  solver_->solve(board, [queue, link, generation](std::int32_t distance) {
    queue->post([link, generation, distance] {
      if (link->owner) link->owner->answer(generation, distance);
    });
  });
}

void MovesToGoal::answer(std::uint64_t generation, std::int32_t distance) {
  if (generation != generation_) {
    ++stale_;  // of a position no longer on the field, or asked before the switch changed
    return;
  }
  pending_ = false;
  // Marked when a counted move (not an undo, a replay or the switch) made it grow.
  if (count_ >= 0 && distance > count_ && movesAtAsk_ > movesAtCount_) risingUntil_ = scene().time() + kRiseSeconds;
  count_ = distance;
  movesAtCount_ = movesAtAsk_;
  refresh();
}

void MovesToGoal::refresh() {
  if (view && view->activeSelf() != shown_) view->setActive(shown_);
  if (!label) return;
  const bool rose = rising();
  if (format) {
    label->text = format(count_, rose);
  } else {
    label->text = count_ >= 0 ? std::to_string(count_) : "--";
  }
  label->color = rose ? riseColor : color;
}

}  // namespace klotski
