#pragma once
// Fitting the picture to the screen. CameraSize sizes the play field's camera by the screen's
// aspect ratio; CameraScaler lets an interface canvas follow the screen's width or height. Both
// follow the screen as it changes (a resized window, full screen), not only when created.
//
//   auto& fit = cameraObject.addComponent<klotski::CameraSize>();
//   fit.cameraObj = &camera;  fit.sizeCamera = 2.5714f;        // scene values
//   canvasObject.addComponent<klotski::CameraScaler>();        // on a Canvas
#include "engine/core/component.hpp"
#include "engine/render/camera.hpp"
#include "engine/widgets/canvas.hpp"

namespace klotski {

class CameraSize : public engine::Component {
 public:
  engine::Camera* cameraObj = nullptr;  // the main camera (nullptr: the scene's main camera)
  float sizeCamera = 1;
  float aspect = 0;                     // the last aspect seen (height ÷ width, 2 decimals)
  float sizeCameraInBoard10x12 = 0;     // added to every result

  static constexpr float kTallRatio = 1.5f;
  static constexpr float kSquareRatio = 1.1f;
  static constexpr float kRaise = 0.30075186f;

  // Height ÷ width rounded to 2 decimals, ties to even.
  static float roundedAspect(int width, int height);
  // The orthographic size for that aspect.
  static float sizeFor(float a, float sizeCamera, float extra);

  void awake() override;
  void update(float dt) override;
};

class CameraScaler : public engine::Component {
 public:
  // The first one in the scene.
  static inline CameraScaler* Instance = nullptr;

  float devHeight = 1920;
  float devWidth = 1080;

  // The canvas's match value for a screen: 0 (its width) when devHeight · width ÷ height is below
  // devWidth, else 1 (its height).
  static float matchFor(float devWidth, float devHeight, int width, int height);
  // (0, 0, screen width, screen height).
  engine::RectF getMainRect() const;

  void awake() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  void apply();
  int width_ = -1, height_ = -1;
};

}  // namespace klotski
