/*
 * Names a host value's type by variant index; names must follow HostValue's order.
 */
#include "game/protocol/host_activity.hpp"

namespace klotski {

const char* hostValueTypeName(const HostValue& value) {
  static constexpr const char* names[] = {"none", "boolean", "int", "long", "float", "text", "bytes"};
  return names[value.index()];
}

}  // namespace klotski
