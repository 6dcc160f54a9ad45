#pragma once
// The game program's command line.
#include <optional>
#include <string>
#include <vector>

namespace klotski {

struct AppOptions {
  bool headless = false;       // --headless: no window (also chosen when there is no display)
  long long frames = -1;       // --frames N: run N frames and exit (-1: until quit; 0: start and stop)
  std::string screenshot;      // --screenshot PATH: the last frame as PNG (also when quit ends the run)
  std::string script;          // --script FILE: timed pointer and key events
  std::string dataDir;         // --data-dir DIR: user data (settings, logs)
  std::string language;        // --language zh|en (or a tag such as zh-CN): the texts' language
  int width = 0;               // --size WxH: the window (or the headless picture) in pixels
  int height = 0;
  // --pack ID, --level N: open that level at once (as a tap on its card) instead of the main
  // screen; either alone means CLASSIC or level 1.
  std::string pack = "CLASSIC";
  int level = 1;
  bool openLevel = false;      // --pack or --level was given
  bool testScene = false;      // --test-scene: the engine's test scene instead of the game
  std::string panel;           // --panel NAME: opens an overlay panel over the game (screenshots)
  bool testMode = false;       // --test-mode: every level open, 300 hint credits to start with
  bool noAds = false;          // --no-ads: no ad is loaded or shown
  bool help = false;

  // Parses argv; on a bad argument returns nothing and sets error.
  static std::optional<AppOptions> parse(const std::vector<std::string>& args, std::string& error);
  static const char* usage();
};

}  // namespace klotski
