#pragma once
// Records the main thread's id when it is created; the network listeners use it to tell whether
// a callback arrived on the main thread (and to send it there when it did not).
#include <thread>

#include "engine/core/component.hpp"

namespace klotski {

class CSJExample : public engine::Component {
 public:
  static inline std::thread::id MainThreadId{};
  CSJExample() { MainThreadId = std::this_thread::get_id(); }
};

}  // namespace klotski
