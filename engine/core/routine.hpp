#pragma once
// Resumable routines: C++20 coroutines run by the frame loop.
//
//   engine::Routine PopupWin::starRoutine(int stars) {   // a member of a Component
//     for (int i = 0; i < stars; ++i) { co_await wait(0.35f); showStar(i); }
//     co_await nextFrame();
//     co_await fadeIn();                                 // another Routine: runs to its end first
//     co_await waitUntil([this] { return ready_; });
//   }
//   engine::RoutineHandle h = startRoutine(starRoutine(3));   // runs now up to its first wait
//   h.stop();  /  stopRoutine(h);  /  stopAllRoutines();
//
// Awaitables: wait(seconds) of game time, waitRealtime(seconds) of unscaled time, nextFrame(),
// endOfFrame() (after late update and drawing), nextFixedStep() (after the next fixed step and its
// physics), waitUntil(predicate) (checked once a frame), and another Routine.
// A wait never resumes in the same loop phase it began in, so wait(0) is one frame.
// A routine started on a component stops when the component is disabled (or its object
// deactivated) or destroyed; stopping destroys the coroutine frame and its locals. An exception
// thrown in a routine is logged with its object's name and ends that routine only.
// A routine keeps its parameters in its frame but not a lambda's captures: write routines as
// member functions or capture-free lambdas taking parameters, never `[&]() -> Routine {...}`.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;
struct Clock;
struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception();
  };

  // Awaiting a routine inside another runs it to its end before the outer one goes on.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Awaiter operator co_await() && noexcept { return Awaiter{h_}; }
  Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

enum class RoutineWait : std::uint8_t { None, Seconds, Realtime, NextFrame, EndOfFrame, FixedStep, Until };

struct RoutineAwait {
  RoutineWait kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

RoutineAwait wait(double seconds);
RoutineAwait waitRealtime(double seconds);
RoutineAwait nextFrame();
RoutineAwait endOfFrame();
RoutineAwait nextFixedStep();
RoutineAwait waitUntil(std::function<bool()> predicate);

// Refers to a started routine; stale handles are harmless (stop() does nothing, running() is false).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  void stop();
  bool running() const;  // started and neither finished nor stopped
  explicit operator bool() const { return running(); }

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  std::weak_ptr<RoutineState> s_;
};

struct RoutineState {
  RoutineScheduler* scheduler = nullptr;
  Component* owner = nullptr;  // null for routines of the scene itself
  Routine top;
  std::coroutine_handle<> leaf;  // the innermost coroutine, resumed when the wait is over
  RoutineWait waitKind = RoutineWait::None;
  double due = 0;
  std::uint64_t phaseTick = 0;  // the phase the wait began in
  std::int64_t frame = 0;       // the frame the wait began in
  std::function<bool()> until;
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

// Owned by the Scene; game code uses Component::startRoutine and the handles.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle start(Routine routine, Component* owner);
  void stopAllOf(const Component* owner);
  void stopAll();
  std::size_t count() const { return states_.size(); }

  // Loop phases.
  void resumeFrame();       // game-time, realtime, next-frame and until waits
  void resumeFixedStep();
  void resumeEndOfFrame();
  void sweep();             // frees finished and stopped routines

 private:
  friend struct RoutineAwait;
  friend class RoutineHandle;
  void resume(RoutineState& s);
  template <class Pred>
  void resumeWhere(Pred&& due);
  const Clock& clock_;
  std::vector<std::shared_ptr<RoutineState>> states_;
  std::uint64_t tick_ = 1;
  bool anyDone_ = false;
};

}  // namespace engine
