#pragma once
// The live moves-to-goal count: with its switch on, the play screen shows the fewest moves from
// the position on the field to the win (the solver's distance of the settled board, right-angle
// turns), after every counted move, undo, replay and hint step, and marks for a moment a move
// that made it grow. The search runs off the frame on a worker thread; its answer is posted to
// the main-thread queue and shown at the start of a frame, and an answer for a position that is
// no longer on the field is dropped, so the previous figure stays until the current one is in.
// With the switch off nothing is worked out.
//
//   auto& count = object.addComponent<klotski::MovesToGoal>(&settings);   // on an inactive object
//   count.field = &playingManager;  count.view = &hudElement;  count.label = &text;
//   object.setActive(true);
//   count.SetShown(true);   // the switch: stored under "MovesToGoal"
//
// The switch is stored under kSettingsKey (integer, 1 on, 0 off; off when missing).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/component.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/render/color.hpp"

namespace engine {
class GameObject;
class UiText;
}  // namespace engine

namespace klotski {

class PlayingManager;

// Where the distance of a board is worked out. solve returns at once and calls done later, on
// any thread, with the distance (-1: no way to the goal, or not a board). The default has one
// worker thread; a search asked for while another waits replaces it (done is then never called
// for the one replaced, which is stale anyway).
class DistanceSolver {
 public:
  virtual ~DistanceSolver() = default;
  virtual void solve(const std::string& board, std::function<void(std::int32_t)> done) = 0;
};

class ThreadDistanceSolver final : public DistanceSolver {
 public:
  ThreadDistanceSolver();
  ~ThreadDistanceSolver() override;  // after the search in hand ends
  void solve(const std::string& board, std::function<void(std::int32_t)> done) override;

 private:
  void run();
  struct Job {
    std::string board;
    std::function<void(std::int32_t)> done;
  };
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> waiting_;
  bool stop_ = false;
  std::thread worker_;
};

class MovesToGoal : public engine::Component {
 public:
  static constexpr const char* kSettingsKey = "MovesToGoal";
  static constexpr float kRiseSeconds = 1.2f;  // how long a move that made it grow is marked

  // The fewest moves from the board (20 characters) to the goal; -1 when there is no way there or
  // the board is not one. Runs the search in the calling thread.
  static std::int32_t distanceOf(const std::string& board);

  // settings: where the switch lives (may be null: off, not stored). solver: null for the worker
  // thread; tests hand in their own.
  explicit MovesToGoal(engine::SettingsStore* settings = nullptr, std::unique_ptr<DistanceSolver> solver = nullptr);
  ~MovesToGoal() override;

  // Set in the scene.
  PlayingManager* field = nullptr;
  engine::GameObject* view = nullptr;  // shown while the switch is on
  engine::UiText* label = nullptr;
  engine::Color color{255, 255, 255, 255};
  engine::Color riseColor{255, 96, 80, 255};
  // The label's text for a count (-1: none known, no way to the goal).
  std::function<std::string(std::int32_t count, bool rose)> format;

  bool shown() const { return shown_; }
  void SetShown(bool on);
  // The count on view (-1 while none is known).
  std::int32_t count() const { return count_; }
  // A search is out for the position on the field.
  bool pending() const { return pending_; }
  // The count on view is marked as grown.
  bool rising() const;
  // Searches asked for and answers dropped as stale, since creation.
  std::int32_t requests() const { return requests_; }
  std::int32_t staleAnswers() const { return stale_; }

  void awake() override;
  void lateUpdate(float dt) override;
  void onDestroy() override;

 private:
  struct Link;  // what a posted answer finds when it runs: this, or nothing once it is gone
  void request(const std::string& board);
  void answer(std::uint64_t generation, std::int32_t distance);
  void refresh();

  engine::SettingsStore* settings_;
  std::unique_ptr<DistanceSolver> solver_;
  std::shared_ptr<Link> link_;
  bool shown_ = false;
  std::string asked_;               // the board last asked about
  std::uint64_t generation_ = 0;    // of the last request
  bool pending_ = false;
  std::int32_t count_ = -1;
  std::int32_t movesAtCount_ = 0;   // the move count when the figure on view was asked for
  std::int32_t movesAtAsk_ = 0;
  float risingUntil_ = -1;
  std::int32_t requests_ = 0;
  std::int32_t stale_ = 0;
};

}  // namespace klotski
