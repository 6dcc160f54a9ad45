#include "apps/klotski/game_app.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/core/sqlite_settings_store.hpp"
#include "engine/render/headless_renderer.hpp"
#include "engine/render/window_renderer.hpp"
#include "game/ads/promotion_buttons.hpp"

namespace klotski {
namespace {

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)), launched_(std::chrono::steady_clock::now()) {
  headless_ = options_.headless || !hasDisplay();
  if (headless_) {
    // Set before SDL starts; an explicit choice in the environment is kept.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!options_.headless) engine::log::debug("klotski: no display found, running headless");
  }
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    engine::log::error(std::string("klotski: cannot start SDL: ") + SDL_GetError());
    return;
  }
  sdlReady_ = true;
  if (!options_.script.empty()) {
    std::string error;
    script_ = InputScript::load(options_.script, error);
    if (!script_) {
      engine::log::error("klotski: " + error);
      return;
    }
  }
  if (headless_) {
    // --size gives the headless picture a window's shape; the canvas fits it as a window's does.
    engine::HeadlessRenderer::Options o;
    o.outputWidth = options_.width;
    o.outputHeight = options_.height;
    renderer_ = std::make_unique<engine::HeadlessRenderer>(o);
  } else {
    engine::WindowRenderer::Options o;
    o.windowWidth = options_.width;
    o.windowHeight = options_.height;
    renderer_ = std::make_unique<engine::WindowRenderer>(o);
    // The other games' store pages open in the system browser (headless runs open nothing).
    klotski::setStorePageOpener([](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) != 0) engine::log::error(std::string("klotski: cannot open a browser: ") + SDL_GetError());
    });
  }
  if (!renderer_->ok()) return;
  renderer_->fitCanvasToOutput(engine::CanvasFit{});
  if (script_) {
    engine::SdlRenderer* r = renderer_.get();
    script_->resize = [r](int w, int h) {
      if (auto* headless = dynamic_cast<engine::HeadlessRenderer*>(r)) headless->resizeOutput(w, h);
      else if (auto* window = dynamic_cast<engine::WindowRenderer*>(r)) SDL_SetWindowSize(window->window(), w, h);
    };
  }

  scene_ = std::make_unique<engine::Scene>();
  auto& device = scene_->addSystem<engine::Device>(
      *scene_, nullptr,
      engine::Device::Options{.dataDir = options_.dataDir, .assetsDir = {}, .language = options_.language});
  if (device.userDataProblem().empty()) {
    settings_ = std::make_unique<engine::SqliteSettingsStore>(std::filesystem::path(device.userDataDir()) / "settings.db");
  } else {
    // Said once; the game runs on from memory.
    engine::log::error("klotski: the data folder " + device.userDataDir() + " cannot be used (" +
                       device.userDataProblem() + "): settings and progress will not be kept after this run");
    settings_ = std::make_unique<engine::MemorySettingsStore>();
  }
  device.setSettings(settings_.get());
  scene_->setTargetFrameRate(60);
  device_ = &device;
  input_ = &scene_->addSystem<engine::InputRouter>(*scene_);
  auto& audio = scene_->addSystem<engine::AudioSystem>();
  render_ = &scene_->addSystem<engine::RenderSystem>(*scene_, *renderer_);
  if (auto* w = dynamic_cast<engine::WindowRenderer*>(renderer_.get())) device.setWindow(w->window());
  sdlInput_ = std::make_unique<engine::SdlInput>(*input_, renderer_.get());
  context_ = std::make_unique<AppContext>(
      AppContext{*scene_, *renderer_, *render_, *input_, audio, device, *settings_, options_});
  ok_ = true;
}

GameApp::~GameApp() {
  scene_.reset();  // components first, while renderer, store and SDL still exist
  sdlInput_.reset();
  renderer_.reset();
  settings_.reset();
  if (sdlReady_) SDL_Quit();
}

void GameApp::useScript(const char* text) {
  if (script_ || !text) return;
  std::string error;
  script_ = InputScript::parse(text, error);
  if (!script_) engine::log::error("klotski: built-in script: " + error);
}

void GameApp::pollEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (device_->handleEvent(ev)) continue;
    sdlInput_->handle(ev);
  }
}

int GameApp::run() {
  if (!ok_) return 1;
  engine::Scene& scene = *scene_;
  // Headless frames advance the clock by exactly one frame, so runs repeat; they run as fast as
  // they can when a frame count is given, otherwise in real time.
  const bool fast = headless_ && options_.frames >= 0;
  if (!headless_) scene.setMaxDeltaTime(0.1);
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  double scriptTime = 0;
  bool pausedCapture = false;
  bool ranAll = false;  // the run reached its last frame
  for (long long f = 0; options_.frames < 0 || f < options_.frames; ++f) {
    pollEvents();
    if (device_->quitRequested()) break;
    int fps = scene.targetFrameRate() > 0 ? scene.targetFrameRate() : 60;
    double dt = 1.0 / fps;
    if (!fast) {
      Uint64 now = SDL_GetPerformanceCounter();
      double elapsed = double(now - last) / double(freq);
      if (elapsed < dt) SDL_Delay(Uint32((dt - elapsed) * 1000));
      now = SDL_GetPerformanceCounter();
      if (!headless_) dt = double(now - last) / double(freq);
      last = now;
    }
    if (script_) script_->play(scriptTime, *input_, device_);
    if (device_->quitRequested()) break;
    scriptTime += dt;
    bool lastFrame = options_.frames >= 0 && f + 1 == options_.frames;
    ranAll = lastFrame;
    if (device_->paused()) {
      // A game in the background does not run, as on a phone; the canvas keeps its last frame.
      if (lastFrame && !options_.screenshot.empty()) pausedCapture = renderer_->capture(options_.screenshot);
      continue;
    }
    if (lastFrame && !options_.screenshot.empty()) render_->captureNextFrame(options_.screenshot);
    scene.frame(dt);
    if (f == 0)
      engine::log::debug("klotski: the first frame was drawn " +
                         std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - launched_)
                                            .count()) +
                         " ms after start-up began");
  }
  int code = 0;
  if (!options_.screenshot.empty()) {
    bool written = render_->lastCaptureOk() || pausedCapture;
    // Ended before the last frame (quit, window closed) or with no frame count: the frame on screen.
    if (!ranAll) written = renderer_->capture(options_.screenshot);
    if (!written) {
      engine::log::error("klotski: the screenshot was not written to " + options_.screenshot);
      code = 1;
    }
  }
  device_->requestQuit();
  return code;
}

}  // namespace klotski
