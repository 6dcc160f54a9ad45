#pragma once
// Holds the consent step's callback for the start-up sequence; it has no behaviour of its own.
#include <functional>
#include <string>

#include "engine/core/component.hpp"

namespace klotski {

class GDPRRequest : public engine::Component {
 public:
  std::function<void(std::string)> gdprCallback;
};

}  // namespace klotski
