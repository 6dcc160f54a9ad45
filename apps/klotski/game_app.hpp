#pragma once
// The game program: SDL, the window (or the headless canvas), the scene with its engine systems,
// the settings store, and the frame loop at the target frame rate.
//
//   klotski::GameApp app(options);
//   if (!app.ok()) return 1;
//   buildTestScene(app.context());
//   return app.run();
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "apps/klotski/app_options.hpp"
#include "apps/klotski/input_script.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/device/device.hpp"
#include "engine/input/input_router.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sdl_renderer.hpp"

namespace klotski {

// What a scene builder gets to build the game's scene with.
struct AppContext {
  engine::Scene& scene;
  engine::SdlRenderer& renderer;
  engine::RenderSystem& render;
  engine::InputRouter& input;
  engine::AudioSystem& audio;
  engine::Device& device;
  engine::SettingsStore& settings;
  const AppOptions& options;
};

class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // False when start-up failed (the reason is in the error log).
  bool ok() const { return ok_; }
  bool headless() const { return headless_; }
  AppContext& context() { return *context_; }

  // Plays this script text when no --script was given (a built-in demo).
  void useScript(const char* text);

  // Runs the loop until quit or the frame count; the process exit code.
  int run();

 private:
  void pollEvents();

  AppOptions options_;
  std::chrono::steady_clock::time_point launched_;
  bool headless_ = false;
  bool ok_ = false;
  bool sdlReady_ = false;
  std::unique_ptr<engine::SettingsStore> settings_;
  std::unique_ptr<engine::SdlRenderer> renderer_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::SdlInput> sdlInput_;
  std::unique_ptr<AppContext> context_;
  std::optional<InputScript> script_;
  engine::RenderSystem* render_ = nullptr;
  engine::InputRouter* input_ = nullptr;
  engine::Device* device_ = nullptr;
};

}  // namespace klotski
