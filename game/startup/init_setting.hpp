#pragma once
// The start-up's long-lived component: when it first runs the screen is kept from dimming or
// sleeping and the stale cache and download files are cleared (AndroidDelCache); each time the
// application gains focus (and at the start, which begins focused) the frame rate is set to 60
// with one vertical sync a frame, and two lines say so; when the application quits the stale
// files are cleared again. It also hosts routines of services that live as long as the game (the
// ad managers' first load and the banner refresh).
//
//   auto& s = object.addComponent<initSetting>();   // one per scene; initSetting::Instance()
//
// The clean-up at the start runs on a worker thread so that no frame waits for the disk; the one
// at quit waits for it, then runs on the main thread. Without a Device system (plain tests) the
// frame rate is set on the scene and the screen and vertical sync are left alone.
#include <thread>

#include "engine/core/component.hpp"

namespace klotski {

class initSetting : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 60;
  static constexpr int kVSyncCount = 1;

  static initSetting* Instance() { return instance_; }

  // False: no clean-up (scenes that must not touch the data folders, such as tests).
  bool cleanUp = true;

  // Waits for the start's clean-up to end (tests; quit).
  void waitForCleanUp();

  void awake() override;
  void start() override;
  void onApplicationFocus(bool focused) override;
  void onApplicationQuit() override;
  void onDestroy() override;

 private:
  void applyFrameRate();

  static inline initSetting* instance_ = nullptr;
  std::thread cleaner_;
};

}  // namespace klotski
