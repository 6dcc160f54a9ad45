#pragma once
// A procedural picture: a paint function that draws it at any pixel size. The renderer paints a
// picture once per size into a texture and reuses that texture every frame, so art drawn from
// primitives costs one texture copy per frame.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Painter;

class Picture {
 public:
  // width and height are the pixel size being painted; the canvas is cleared to transparent.
  using PaintFn = std::function<void(Painter& painter, int width, int height)>;

  // opaque: the picture covers its whole rectangle, so it is copied without blending (faster).
  static std::shared_ptr<const Picture> make(PaintFn paint, bool opaque = false, std::string name = {});

  uint64_t id() const { return id_; }
  bool opaque() const { return opaque_; }
  const std::string& name() const { return name_; }
  void paint(Painter& painter, int width, int height) const { paint_(painter, width, height); }

  Picture(PaintFn paint, bool opaque, std::string name);

 private:
  PaintFn paint_;
  bool opaque_;
  std::string name_;
  uint64_t id_;
};

using PicturePtr = std::shared_ptr<const Picture>;

}  // namespace engine
