/*
 * Creates shared, read-only pictures, each numbered from an atomic counter that starts at 1, so
 * pictures with equal names still have different ids.
 */
#include "engine/render/picture.hpp"

namespace engine {
namespace {
std::atomic<uint64_t> nextPictureId{1};
}

Picture::Picture(PaintFn paint, bool opaque, std::string name)
    : paint_(std::move(paint)), opaque_(opaque), name_(std::move(name)), id_(nextPictureId++) {}

std::shared_ptr<const Picture> Picture::make(PaintFn paint, bool opaque, std::string name) {
  return std::make_shared<const Picture>(std::move(paint), opaque, std::move(name));
}

}  // namespace engine
