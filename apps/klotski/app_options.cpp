/*
 * Turns the argument list into an AppOptions in one pass from left to right, starting from the
 * defaults in the struct. Two small helpers fetch an option's value and step past it; the first
 * bad argument sets the error text and gives up the whole result. A repeated option overwrites the
 * earlier one, and rules that span two options wait until the loop is over.
 */
#include "apps/klotski/app_options.hpp"

#include <charconv>

#include "apps/klotski/printable.hpp"

namespace klotski {

const char* AppOptions::usage() {
  return "usage: klotski [--headless] [--frames N] [--screenshot PATH] [--script FILE]\n"
         "               [--data-dir DIR] [--language zh|en] [--size WxH] [--pack ID] [--level N]\n"
         "               [--test-mode] [--test-scene] [--gallery] [--panel NAME|list]\n"
         "               [--no-ads]\n";
}

std::optional<AppOptions> AppOptions::parse(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop's own index on, so the value is not read again as an option. Whatever comes
    // next is taken, even text with dashes: \"--script --headless\" names a script called
    // --headless.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // A file or folder option: an empty name would silently mean another place.
    auto path = [&](std::string& out) {
      if (!value(out)) return false;
      if (!out.empty()) return true;
      error = a + " needs a name, not an empty text";
      return false;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--test-scene") {
      o.testScene = true;
    } else if (a == "--test-mode") {
      o.testMode = true;
    } else if (a == "--no-ads") {
      o.noAds = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still ends in an error.
      o.help = true;
    } else if (a == "--frames") {
      std::string v;
      if (!value(v)) return std::nullopt;
      long long n = -1;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The number must fill the whole text: \"12x\" stops at the x and is refused. Negative
      // counts are refused too, so running until quit is had only by leaving the option out.
      if (ec != std::errc() || end != v.data() + v.size() || n < 0) {
        error = "--frames needs a whole number of frames, not '" + printable(v) + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--screenshot") {
      if (!path(o.screenshot)) return std::nullopt;
    } else if (a == "--script") {
      if (!path(o.script)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!path(o.dataDir)) return std::nullopt;
    } else if (a == "--panel") {
      if (!value(o.panel)) return std::nullopt;
    } else if (a == "--language") {
      if (!value(o.language)) return std::nullopt;
      if (o.language.empty()) {
        error = "--language needs zh or en";
        return std::nullopt;
      }
    } else if (a == "--size") {
      std::string v;
      if (!value(v)) return std::nullopt;
      // Splits at the first x: 540x960 has it at index 3, giving 540 and 960. In 540x960x2 the
      // height stops at the second x, short of the end, and is refused.
      const size_t x = v.find_first_of("xX");
      int w = 0, h = 0;
      bool ok = x != std::string::npos;
      if (ok) {
        auto [e1, c1] = std::from_chars(v.data(), v.data() + x, w);
        auto [e2, c2] = std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
        ok = c1 == std::errc() && e1 == v.data() + x && c2 == std::errc() && e2 == v.data() + v.size();
      }
      if (!ok || w < 120 || h < 120 || w > 8192 || h > 8192) {
        error = "--size needs a width and a height in pixels from 120 to 8192, as 540x960, not '" + printable(v) + "'";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--pack") {
      if (!value(o.pack)) return std::nullopt;
      o.openLevel = true;
    } else if (a == "--level") {
      std::string v;
      if (!value(v)) return std::nullopt;
      int n = 0;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || end != v.data() + v.size() || n < 1) {
        error = "--level needs a level number from 1, not '" + printable(v) + "'";
        return std::nullopt;
      }
      o.level = n;
      o.openLevel = true;
    } else {
      error = "unknown argument '" + printable(a) + "'";
      return std::nullopt;
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (o.frames == 0 && !o.screenshot.empty()) {
    error = "--frames 0 draws no frame, so --screenshot would have no picture to write (give 1 or more frames)";
    return std::nullopt;
  }
  return o;
}

}  // namespace klotski
