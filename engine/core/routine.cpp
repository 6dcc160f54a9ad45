/*
 * Runs coroutines that pause at waits and are resumed by the loop phase their wait belongs to.
 * start resumes a routine at once; a wait then records in the shared RoutineState what it waits
 * for and which coroutine to resume, and control returns to the scheduler. Each phase calls
 * resumeWhere, which picks the states that are due. Finished and stopped routines are first only
 * flagged and their frames destroyed later, so a routine can stop itself while it runs.
 */
#include "engine/core/routine.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {
std::string ownerName(const RoutineState* s) {
  if (!s || !s->owner) return "(scene)";
  return s->owner->gameObject().name();
}
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void Routine::promise_type::unhandled_exception() {
  std::string message = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  // FinalAwaiter runs next and, seeing finished, does not resume the parent that awaits this
  // routine.
  if (state) state->finished = true;  // the whole routine ends, outer levels included
  log::error("routine of '" + ownerName(state) + "' failed: " + message);
}

// At the end of a nested routine, hands control straight to its parent and makes that the leaf
// again. The outermost one has no continuation, so it marks the state finished and returns to
// whoever called resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation && p.state && !p.state->finished) {
    p.state->leaf = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

// Runs the child in place of the parent. Both share one state, so a wait inside the child suspends
// the whole chain, with leaf as the coroutine to resume.
std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  RoutineState* s = parent.promise().state;
  child.promise().state = s;
  child.promise().continuation = parent;
  if (s) s->leaf = child;
  return child;
}

void RoutineAwait::await_suspend(Routine::Handle h) {
  RoutineState* s = h.promise().state;
  if (!s) return;
  const Clock& clock = s->scheduler->clock_;
  s->leaf = h;
  s->waitKind = kind;
  // phaseTick blocks a resume in the phase the wait began in; frame blocks one in the same frame
  // for the waits resumeFrame handles.
  s->phaseTick = s->scheduler->tick_;
  s->frame = clock.frameCount;
  if (kind == RoutineWait::Seconds) s->due = Clock::dueAfter(clock.time, seconds);
  else if (kind == RoutineWait::Realtime) s->due = Clock::dueAfter(clock.unscaledTime, seconds);
  else if (kind == RoutineWait::Until) s->until = std::move(until);
}

RoutineAwait wait(double seconds) { return {RoutineWait::Seconds, seconds, {}}; }
RoutineAwait waitRealtime(double seconds) { return {RoutineWait::Realtime, seconds, {}}; }
RoutineAwait nextFrame() { return {RoutineWait::NextFrame, 0, {}}; }
RoutineAwait endOfFrame() { return {RoutineWait::EndOfFrame, 0, {}}; }
RoutineAwait nextFixedStep() { return {RoutineWait::FixedStep, 0, {}}; }
RoutineAwait waitUntil(std::function<bool()> predicate) {
  return {RoutineWait::Until, 0, std::move(predicate)};
}

void RoutineHandle::stop() {
  if (auto s = s_.lock()) {
    s->stopped = true;
    s->scheduler->anyDone_ = true;
  }
}

bool RoutineHandle::running() const {
  auto s = s_.lock();
  return s && !s->finished && !s->stopped;
}

RoutineScheduler::~RoutineScheduler() {
  // Frames are destroyed here; their locals must not reach back into a half-gone scheduler.
  std::vector<std::shared_ptr<RoutineState>> doomed;
  doomed.swap(states_);
  doomed.clear();
}

RoutineHandle RoutineScheduler::start(Routine routine, Component* owner) {
  if (!routine.valid()) return {};
  auto state = std::make_shared<RoutineState>();
  state->scheduler = this;
  state->owner = owner;
  state->top = std::move(routine);
  // The promise needs its state before the first resume, since a wait reached there writes into
  // it.
  state->top.h_.promise().state = state.get();
  state->leaf = state->top.h_;
  states_.push_back(state);
  resume(*state);  // runs now, up to its first wait
  return RoutineHandle(state);
}

void RoutineScheduler::resume(RoutineState& s) {
  s.waitKind = RoutineWait::None;
  s.until = nullptr;
  // While running is set, sweep leaves this state alone, as its frame is on the call stack.
  // anyDone_ is set again afterwards because such a sweep has cleared it.
  s.running = true;
  s.leaf.resume();
  s.running = false;
  if (s.finished || s.stopped) anyDone_ = true;
}

void RoutineScheduler::stopAllOf(const Component* owner) {
  for (auto& s : states_)
    if (s->owner == owner && !s->stopped) {
      s->stopped = true;
      anyDone_ = true;
    }
}

void RoutineScheduler::stopAll() {
  for (auto& s : states_) s->stopped = true;
  anyDone_ = true;
}

template <class Pred>
void RoutineScheduler::resumeWhere(Pred&& due) {
  // A wait begun during this phase stores the new tick and is skipped below: in phase 7 it gets
  // phaseTick 7, and 7 >= 7 holds it back until a later phase.
  const std::uint64_t tick = ++tick_;
  const std::size_t n = states_.size();  // routines started during the phase wait for the next one
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState* s = states_[i].get();
    if (s->finished || s->stopped || s->running || s->waitKind == RoutineWait::None) continue;
    if (s->phaseTick >= tick) continue;
    if (due(*s)) resume(*s);
  }
}

void RoutineScheduler::resumeFrame() {
  resumeWhere([this](RoutineState& s) {
    // A wait begun in frame 5 is first looked at in frame 6, even if it began before this phase.
    if (s.frame >= clock_.frameCount) return false;
    switch (s.waitKind) {
      case RoutineWait::Seconds: return clock_.time + Clock::kEpsilon >= s.due;
      case RoutineWait::Realtime: return clock_.unscaledTime + Clock::kEpsilon >= s.due;
      case RoutineWait::NextFrame: return true;
      case RoutineWait::Until: {
        try {
          return !s.until || s.until();
        } catch (const std::exception& e) {
          log::error("routine of '" + ownerName(&s) + "' failed: " + e.what());
        } catch (...) {
          log::error("routine of '" + ownerName(&s) + "' failed: unknown exception");
        }
        s.stopped = true;
        anyDone_ = true;
        return false;
      }
      default: return false;
    }
  });
}

void RoutineScheduler::resumeFixedStep() {
  resumeWhere([](RoutineState& s) { return s.waitKind == RoutineWait::FixedStep; });
}

void RoutineScheduler::resumeEndOfFrame() {
  resumeWhere([](RoutineState& s) { return s.waitKind == RoutineWait::EndOfFrame; });
}

void RoutineScheduler::sweep() {
  if (!anyDone_) return;
  anyDone_ = false;
  // Move the dead out first: destroying a frame runs its locals' destructors, which may start
  // or stop routines.
  std::vector<std::shared_ptr<RoutineState>> dead;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    auto& s = states_[i];
    // A running one stays for a later sweep. When keep equals i, the other branch moves a
    // shared_ptr onto itself, which leaves it unchanged.
    if ((s->finished || s->stopped) && !s->running) dead.push_back(std::move(s));
    else states_[keep++] = std::move(s);
  }
  states_.resize(keep);
  // states_ is already consistent here, so routines started by these destructors are simply
  // appended.
  dead.clear();
}

}  // namespace engine
