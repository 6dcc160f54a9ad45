/*
 * Turns a text script into a time-sorted list of input events and feeds them to the game as its
 * clock advances. `load` reads a file and hands its text to `parse`, which works line by line: it
 * splits a line into words, reads the time and the event kind, and lets that kind's branch take
 * its arguments. The first bad line stops parsing with a message and no script. `play` then walks
 * the list with `next_`, which moves forward and is never reset here, so a script plays once.
 */
#include "apps/klotski/input_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/klotski/printable.hpp"
#include "engine/device/device.hpp"
#include "engine/render/camera.hpp"

namespace klotski {
namespace {

constexpr double kMaxTime = 24 * 3600;   // a day of play is plenty for any script
// Bounds both pixel and world coordinates, after they have been read as doubles and before they
// are narrowed to float.
constexpr float kMaxCoordinate = 1e6f;

// The words are views into the caller's line, not copies, so they last no longer than the script
// text. The text and compose events also rely on this: they find the rest of the line from where
// the second word ends in memory.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word must be a number: "1.5x" fails because the parse stops before its end. from_chars
// also accepts "inf" and "nan", which the isfinite test turns away, so callers can compare ranges
// without minding NaN.
bool number(std::string_view w, double& out) {
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string& error) {
  InputScript s;
  size_t lineNo = 0;
  size_t pos = 0;
  // With <=, text ending in a newline gives one more, empty line, which is skipped like any blank
  // one. Empty text therefore parses to a script without events, not to an error.
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    // The comment is cut off before the kind is known, so a "#" ends typed text too.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = words(line);
    if (w.empty()) continue;
    // Words of the line are shown with unprintable bytes escaped.
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNo) + ": " + printable(why);
      return std::nullopt;
    };
    double t = 0;
    if (!number(w[0], t) || t < 0 || t > kMaxTime) return fail("expected a time in seconds, got '" + std::string(w[0]) + "'");
    if (w.size() < 2) return fail("missing the event");
    std::string_view kind = w[1];
    // Index of the first word not yet used. Each branch moves it past its own arguments, and the
    // check after the branches rejects whatever is left; a new event kind must advance it too.
    size_t at = 2;
    // Read as a double and then required to be whole, so "3" and "3.0" both give pointer 3, while
    // "3.5" and "16" fail. On failure neither `id` nor `at` changes.
    auto pointer = [&](int& id) {
      double v = 0;
      if (at >= w.size() || !number(w[at], v) || v < 0 || v > 15 || v != std::floor(v)) return false;
      id = int(v);
      ++at;
      return true;
    };
    // The "@" stands before x alone and covers both coordinates: "@1.5 2.5" is a world point, "1.5
    // @2.5" is an error. `at` moves by two words only on success.
    auto point = [&](ScriptPoint& p) {
      if (at + 1 >= w.size()) return false;
      std::string_view xs = w[at], ys = w[at + 1];
      p.world = !xs.empty() && xs[0] == '@';
      if (p.world) xs.remove_prefix(1);
      double x = 0, y = 0;
      if (!number(xs, x) || !number(ys, y) || std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
        return false;
      p.x = float(x);
      p.y = float(y);
      at += 2;
      return true;
    };
    ScriptEvent e;
    e.time = t;
    if (kind == "down" || kind == "move" || kind == "up") {
      e.kind = kind == "down" ? ScriptEvent::Kind::Down : kind == "move" ? ScriptEvent::Kind::Move : ScriptEvent::Kind::Up;
      if (!pointer(e.pointer)) return fail("expected a pointer id 0..15");
      if (!point(e.point)) return fail("expected a point: x y (pixels) or @x y (world)");
      s.events_.push_back(e);
    } else if (kind == "tap") {
      // A press and a release on the same point, as a quick finger makes it.
      if (!pointer(e.pointer)) return fail("expected a pointer id 0..15");
      if (!point(e.point)) return fail("expected a point: x y (pixels) or @x y (world)");
      e.kind = ScriptEvent::Kind::Down;
      s.events_.push_back(e);
      ScriptEvent up = e;
      up.kind = ScriptEvent::Kind::Up;
      up.time = t + kTapSeconds;
      s.events_.push_back(up);
    } else if (kind == "drag") {
      ScriptPoint from, to;
      double duration = 0;
      if (!pointer(e.pointer)) return fail("expected a pointer id 0..15");
      if (!point(from) || !point(to)) return fail("expected two points");
      if (at >= w.size() || !number(w[at], duration) || duration <= 0 || duration > 600)
        return fail("expected a drag duration in seconds (up to 600)");
      ++at;
      // World points become pixels only in `play`, through the camera of that moment, so there is
      // no common unit here in which to interpolate between a pixel and a world point.
      if (from.world != to.world) return fail("both drag points must be pixels or both world");
      // Rounded up, and at least one move: 0.5 s gives 30 moves after the press, 0.01 s gives one.
      int steps = std::max(1, int(std::ceil(duration * 60)));
      e.kind = ScriptEvent::Kind::Down;
      e.point = from;
      s.events_.push_back(e);
      for (int i = 1; i <= steps; ++i) {
        // Runs from 1/steps to exactly 1, so the last move falls at t + duration, on the end
        // point.
        float u = float(i) / float(steps);
        ScriptEvent m = e;
        m.kind = ScriptEvent::Kind::Move;
        m.time = t + duration * double(u);
        m.point = ScriptPoint{from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * u, from.world};
        s.events_.push_back(m);
      }
    } else if (kind == "key") {
      static const std::pair<std::string_view, engine::Key> keys[] = {
          {"back", engine::Key::Back},           {"left", engine::Key::Left},     {"right", engine::Key::Right},
          {"up", engine::Key::Up},               {"down", engine::Key::Down},     {"enter", engine::Key::Enter},
          {"space", engine::Key::Space},         {"tab", engine::Key::Tab},       {"shift+tab", engine::Key::BackTab},
          {"ctrl+z", engine::Key::Undo},         {"backspace", engine::Key::Backspace},
          {"delete", engine::Key::Delete},       {"home", engine::Key::Home},     {"end", engine::Key::End}};
      if (w.size() < 3) return fail("expected a key name");
      // Key names match exactly, in lower case. Each has more than one character, so a single
      // letter never matches the table; `it` is then the end and must not be read, which is why
      // `letter` is tested first below.
      auto it = std::find_if(std::begin(keys), std::end(keys), [&](const auto& k) { return k.first == w[2]; });
      const bool letter = w[2].size() == 1 && ((w[2][0] >= 'a' && w[2][0] <= 'z') || (w[2][0] >= 'A' && w[2][0] <= 'Z'));
      if (it == std::end(keys) && !letter) return fail("unknown key '" + std::string(w[2]) + "'");
      e.kind = ScriptEvent::Kind::Key;
      e.key = letter ? engine::letterKey(w[2][0]) : it->second;
      at = 3;
      s.events_.push_back(e);
    } else if (kind == "text" || kind == "compose") {
      // The rest of the line after one space, as typed (it may hold spaces; no "#"). An empty
      // composition ends the input method's composing.
      std::string_view rest = line.substr(static_cast<size_t>(w[1].data() + w[1].size() - line.data()));
      // Just one separator goes; further spaces belong to the text. "1.6 text  hi # note" types "
      // hi ", with the space before the "#" kept. The loop after this drops the carriage return of
      // a CRLF file.
      if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
      if (rest.empty() && kind == "text") return fail("expected the text to type");
      e.kind = kind == "text" ? ScriptEvent::Kind::Text : ScriptEvent::Kind::Compose;
      e.text = std::string(rest);
      // The words were taken as one piece, so all count as used for the check on leftovers.
      at = w.size();
      s.events_.push_back(e);
    } else if (kind == "resize") {
      int wh[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        if (w.size() < size_t(3 + k)) return fail("expected a width and a height in pixels");
        std::string_view v = w[size_t(2 + k)];
        // Parsed as an int, so "1600.5" stops at the dot and fails, and a number too large for int
        // fails through `ec`.
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), wh[k]);
        if (ec != std::errc() || end != v.data() + v.size() || wh[k] < 120 || wh[k] > 8192)
          return fail("a size is a whole number of pixels from 120 to 8192, not '" + std::string(v) + "'");
      }
      e.kind = ScriptEvent::Kind::Resize;
      e.width = wh[0];
      e.height = wh[1];
      at = 4;
      s.events_.push_back(e);
    } else if (kind == "background" || kind == "foreground" || kind == "quit") {
      e.kind = kind == "background" ? ScriptEvent::Kind::Background
               : kind == "foreground" ? ScriptEvent::Kind::Foreground
                                      : ScriptEvent::Kind::Quit;
      s.events_.push_back(e);
    } else {
      return fail("unknown event '" + std::string(kind) + "'");
    }
    if (at < w.size()) return fail("unexpected '" + std::string(w[at]) + "'");
    // Tested after each line, so the list can pass the limit by one line's events at most: the
    // longest drag, 600 s, adds 36001.
    if (s.events_.size() > kMaxEvents) return fail("the script makes too many events");
  }
  // Taps and drags add events later than their own line's time, so file order is not time order. A
  // tap at 1.00 releases at 1.05, and a key line at 1.02 written after it must land between the
  // two. The sort is stable to keep file order at equal times, such as a press before a move.
  std::stable_sort(s.events_.begin(), s.events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return s;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
  std::error_code ec;
  // Asked first because opening a folder as a stream can succeed on some systems and would then
  // read as an empty script. The error_code form keeps a failed lookup from throwing.
  if (std::filesystem::is_directory(path, ec)) {
    error = "the script " + printable(path) + " is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + printable(path) + (std::filesystem::exists(path, ec) ? "" : ": no such file");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto s = parse(text.str(), error);
  if (!s) error = printable(path) + ": " + error;
  return s;
}

void InputScript::play(double t, engine::InputRouter& input, engine::Device* device) {
  // One call plays everything that is due, so a slow frame catches up in order instead of dropping
  // events. The small tolerance lets an event at 0.5 play in a frame whose time came out a
  // rounding error below 0.5.
  while (next_ < events_.size() && events_[next_].time <= t + 1e-9) {
    const ScriptEvent& e = events_[next_++];
    float x = e.point.x, y = e.point.y;
    // Converted now rather than at parse time, so the point follows the camera as it stands when
    // the event plays. Without a world camera the numbers pass through unchanged.
    if (e.point.world) {
      if (engine::Camera* cam = input.worldCamera()) cam->worldToScreen(engine::Vec3{x, y, 0}, x, y);
    }
    switch (e.kind) {
      case ScriptEvent::Kind::Down: input.pointerDown(e.pointer, x, y); break;
      case ScriptEvent::Kind::Move: input.pointerMove(e.pointer, x, y); break;
      case ScriptEvent::Kind::Up: input.pointerUp(e.pointer, x, y); break;
      case ScriptEvent::Kind::Key: input.key(e.key); break;
      case ScriptEvent::Kind::Text: input.text(e.text); break;
      case ScriptEvent::Kind::Compose: input.composition(e.text); break;
      case ScriptEvent::Kind::Background:
        if (device) device->moveToBackground();
        break;
      case ScriptEvent::Kind::Foreground:
        if (device) device->returnToForeground();
        break;
      case ScriptEvent::Kind::Quit:
        if (device) device->requestQuit();
        break;
      case ScriptEvent::Kind::Resize:
        if (resize) resize(e.width, e.height);
        break;
    }
  }
}

}  // namespace klotski
