#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// Listeners of an interface event; listeners may add or clear listeners while it runs.
template <class... Args>
class UiEvent {
 public:
  void add(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
  void clear() { listeners_.clear(); }
  std::size_t size() const { return listeners_.size(); }
  // Each listener is copied before it runs (small listeners copy without allocating), so one
  // that adds or clears listeners does not pull the list from under itself.
  void invoke(Args... args) {
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
      std::function<void(Args...)> fn = listeners_[i];
      if (fn) fn(args...);
    }
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace engine
