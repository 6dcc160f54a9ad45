#pragma once
// The host application's activity as the game's bridge speaks to it: methods called by name with
// the values a phone's runtime passes (int, long, float, boolean, text, bytes), a static method of
// the activity's class, and tasks posted to the host's user-interface thread. The bridge
// (game/platform's AndroidUtil) uses only this surface; the host application of this machine
// (services/hostapp) implements it, and a phone build puts its runtime binding behind the same
// class, so nothing else changes.
//
//   HostResult r = activity.call("iSAgeTip");                 // ok, value int 1
//   HostResult b = activity.callStatic("getAssetBytes", {std::string("language/essword.dat")});
//   if (!r.ok) log(r.error);                                  // "no method iSAgeTip", ...
//   activity.runOnUiThread([] { ... });
//
// Calls come from the main thread. A method that does not exist or fails answers ok = false
// with a reason; it never throws.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace klotski {

using HostBytes = std::vector<std::uint8_t>;
// One argument or result: none (a method without a result), boolean, int, long, float, text, bytes.
using HostValue = std::variant<std::monostate, bool, int, std::int64_t, float, std::string, HostBytes>;
using HostArgs = std::vector<HostValue>;

// The type's name as messages give it ("int", "text", ...).
const char* hostValueTypeName(const HostValue& value);

struct HostResult {
  bool ok = false;
  HostValue value;
  std::string error;  // why it failed (ok = false)

  static HostResult of(HostValue value) { return HostResult{true, std::move(value), {}}; }
  static HostResult none() { return HostResult{true, std::monostate{}, {}}; }
  static HostResult failure(std::string why) { return HostResult{false, std::monostate{}, std::move(why)}; }
};

class HostActivity {
 public:
  virtual ~HostActivity() = default;
  // A method of the activity.
  virtual HostResult call(std::string_view method, const HostArgs& args = {}) = 0;
  // A static method of the activity's class.
  virtual HostResult callStatic(std::string_view method, const HostArgs& args = {}) = 0;
  // Runs the task on the host's user-interface thread, later (the activity's runOnUiThread).
  virtual void runOnUiThread(std::function<void()> task) = 0;
};

}  // namespace klotski
