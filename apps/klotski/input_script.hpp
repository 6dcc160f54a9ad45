#pragma once
// A list of timed input events that drives the game (end-to-end tests, demos). One event a line:
//
//   # comment
//   0.50 down 0 540 960          pointer 0 goes down at canvas pixel (540, 960)
//   0.60 move 0 @1.5 2.5         points with "@" are world units, through the field camera
//   0.70 drag 0 @1.5 1.5 @1.5 0.5 0.4   moves from one point to another over 0.4 s
//   1.20 up 0 @1.5 0.5
//   1.30 tap 0 @0.5 0.5          a press and, 0.05 s later, a release on the same point
//   1.50 key back                back, left, right, up, down, enter, space, tab, shift+tab, ctrl+z,
//                                backspace, delete, home, end, or a letter a to z
//   1.60 text 张三                types the rest of the line into the focused text field
//   1.55 compose zhang san       the input method's composition so far (empty: composing ends)
//   2.00 background | foreground | quit
//   2.50 resize 1600 900         the window (or the headless picture) takes this size in pixels
//
// Times are seconds since the start, events at equal times keep their order. A drag goes down
// at its start point, moves every 1/60 s and leaves the pointer down (an "up" line ends it).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_router.hpp"

namespace engine {
class Device;
}

namespace klotski {

struct ScriptPoint {
  float x = 0, y = 0;
  bool world = false;
};

struct ScriptEvent {
  enum class Kind { Down, Move, Up, Key, Text, Compose, Background, Foreground, Quit, Resize };
  double time = 0;
  Kind kind = Kind::Move;
  int pointer = 0;
  ScriptPoint point;
  engine::Key key = engine::Key::Back;
  std::string text;  // Text: what is typed; Compose: the composition
  int width = 0, height = 0;  // Resize
};

class InputScript {
 public:
  static constexpr size_t kMaxEvents = 200000;  // a bound on what one file may expand to
  static constexpr double kTapSeconds = 0.05;     // from a tap's press to its release

  static std::optional<InputScript> parse(std::string_view text, std::string& error);
  static std::optional<InputScript> load(const std::string& path, std::string& error);

  // Hands every event due at time t (not yet played) to the router and the device.
  void play(double t, engine::InputRouter& input, engine::Device* device);
  bool finished() const { return next_ >= events_.size(); }
  const std::vector<ScriptEvent>& events() const { return events_; }
  // What a resize event does (the program sets it: the window or the headless picture).
  std::function<void(int width, int height)> resize;

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};

}  // namespace klotski
