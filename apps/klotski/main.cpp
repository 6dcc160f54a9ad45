// The game program. Until the play field is in, it shows the engine's test scene.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/klotski/game_app.hpp"
#include "apps/klotski/test_scene.hpp"
#include "engine/core/log.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = klotski::AppOptions::parse(args, error);
  if (!options) {
    std::fprintf(stderr, "klotski: %s\n%s", error.c_str(), klotski::AppOptions::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(klotski::AppOptions::usage(), stdout);
    return 0;
  }
  klotski::GameApp app(*options);
  if (!app.ok()) return 1;
  klotski::buildTestScene(app.context().scene);
  if (options->script.empty()) app.useScript(klotski::kTestSceneDemoScript);
  return app.run();
}
