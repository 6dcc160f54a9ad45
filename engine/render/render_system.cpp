/*
 * Turns the scene tree into one drawn frame. The early update lets the renderer settle its size
 * and passes a changed size to the canvas cameras, before the late update draws. That step gathers
 * the active cameras by depth, draws each one's visible objects, runs the overlay passes, and
 * takes a requested capture before ending the frame. Item and camera lists are members refilled on
 * each use, so their storage is reused.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"

namespace engine {

int RenderSystem::addPass(int order, Pass pass) {
  int id = nextPassId_++;
  passes_.push_back(PassEntry{id, order, std::move(pass), {}});
  // The stable sort keeps passes of equal order in the sequence they were added.
  std::stable_sort(passes_.begin(), passes_.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  return id;
}

int RenderSystem::addPass(std::function<int()> order, Pass pass) {
  const int id = addPass(order ? order() : 0, std::move(pass));
  // Adding the pass sorted the list, so the new entry may be anywhere and is found again by its
  // id.
  for (auto& p : passes_)
    if (p.id == id) p.orderOf = std::move(order);
  return id;
}

void RenderSystem::removePass(int id) {
  std::erase_if(passes_, [id](const PassEntry& p) { return p.id == id; });
}

void RenderSystem::collect(GameObject& object, uint32_t mask, std::vector<Item>& out) {
  // Returning here skips the children too, so an inactive or destroyed object hides its whole
  // subtree.
  if (!object.activeInHierarchy() || object.destroyed()) return;
  if (Drawable* d = object.getComponent<Drawable>()) {
    // The layer range is tested before the shift, because shifting a 32-bit value by a negative
    // amount or by 32 or more is undefined.
    if (d->isActiveAndEnabled() && d->layer >= 0 && d->layer < 32 && (mask & (1u << d->layer)))
      out.push_back(Item{d, d->drawOrder, out.size()});
  }
  for (const auto& child : object.children()) collect(*child, mask, out);
}

void RenderSystem::drawCamera(Camera& camera) {
  items_.clear();
  for (size_t i = 0; i < scene_.rootCount(); ++i) collect(scene_.rootObject(i), camera.cullingMask, items_);
  // Objects of equal draw order stay in tree order, so a parent is drawn before its children.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
  const float ppu = camera.pixelsPerUnit();
  const float sw = float(camera.screenWidth()), sh = float(camera.screenHeight());
  for (const Item& item : items_) {
    const Drawable& d = *item.drawable;
    const GameObject& o = d.gameObject();
    Vec3 p = o.worldPosition();
    Vec3 s = o.worldScale();
    float w = std::fabs(d.width * s.x), h = std::fabs(d.height * s.y);
    // World y points up and the rectangle starts at its top edge, so the height is added back: p.y
    // = 5, h = 2 and pivotY = 0.5 give a top of 6.
    float left = p.x - d.pivotX * w, top = p.y - d.pivotY * h + h;
    float sx = 0, sy = 0;
    camera.worldToScreen(Vec3{left, top, 0}, sx, sy);
    RectF rect{sx, sy, w * ppu, h * ppu};
    if (rect.x > sw || rect.y > sh || rect.x + rect.w < 0 || rect.y + rect.h < 0) continue;
    float opacity = o.worldOpacity();
    if (opacity <= 0) continue;
    // Without a picture the colour fills the rectangle; a fully transparent colour leaves just the
    // text, if there is some.
    if (d.picture) {
      renderer_.drawPicture(*d.picture, rect, d.color.withOpacity(opacity));
    } else if (d.color.a > 0) {
      renderer_.fillRect(rect, d.color.withOpacity(opacity));
    }
    if (!d.text.empty()) {
      TextStyle style = d.textStyle;
      style.size = std::max(1, int(std::lround(d.textHeight * std::fabs(s.y) * ppu)));
      renderer_.drawText(style, d.text, rect, d.textColor.withOpacity(opacity), d.outlineColor.withOpacity(opacity));
    }
  }
}

void RenderSystem::earlyUpdate(float) {
  renderer_.prepareFrame();
  // The remembered size starts at -1 by -1, so the first frame also reaches the cameras. After
  // that the tree is walked only when the size changes.
  if (renderer_.width() == seenWidth_ && renderer_.height() == seenHeight_) return;
  seenWidth_ = renderer_.width();
  seenHeight_ = renderer_.height();
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (o.destroyed()) return;
    // Inactive objects are visited as well, unlike in lateUpdate. Cameras with their own target
    // keep their size.
    if (Camera* c = o.getComponent<Camera>(); c && !c->target) c->setScreenSize(renderer_.width(), renderer_.height());
    for (const auto& ch : o.children()) walk(*ch);
  };
  for (size_t i = 0; i < scene_.rootCount(); ++i) walk(scene_.rootObject(i));
}

void RenderSystem::lateUpdate(float) {
  if (!enabled_) return;
  cameras_.clear();
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    if (Camera* c = o.getComponent<Camera>(); c && c->isActiveAndEnabled()) cameras_.push_back(c);
    for (const auto& ch : o.children()) walk(*ch);
  };
  for (size_t i = 0; i < scene_.rootCount(); ++i) walk(scene_.rootObject(i));
  std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // The first camera's clear colour clears the canvas, so the canvas is not filled twice.
  Camera* first = cameras_.empty() || cameras_.front()->target ? nullptr : cameras_.front();
  // Only a fully opaque clear colour can stand in for the background; a translucent one has to be
  // blended over it as a separate fill.
  bool firstClears = first && first->clearColor && first->clearColor->a == 255;
  renderer_.beginFrame(firstClears ? *first->clearColor : background);
  for (Camera* cam : cameras_) {
    if (cam->target) {
      renderer_.setTarget(cam->target.get());
      if (cam->clearColor) renderer_.clearTarget(*cam->clearColor);
      drawCamera(*cam);
      // Drawing returns to the canvas before the next camera, which may have no target of its own.
      renderer_.setTarget(nullptr);
      continue;
    }
    cam->setScreenSize(renderer_.width(), renderer_.height());
    if (cam->clearColor && !(firstClears && cam == first)) renderer_.fillRect(RectF{0, 0, float(renderer_.width()), float(renderer_.height())}, *cam->clearColor);
    drawCamera(*cam);
  }
  // Changing orders are read again here, and the list is sorted only if one differs from its last
  // value.
  bool reordered = false;
  for (auto& p : passes_) {
    if (!p.orderOf) continue;
    const int o = p.orderOf();
    reordered |= o != p.order;
    p.order = o;
  }
  if (reordered)
    std::stable_sort(passes_.begin(), passes_.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  for (auto& p : passes_) p.pass(renderer_);
  // The capture runs after the passes, so it includes them. Clearing the path limits it to one
  // frame; while drawing is disabled the request stays pending.
  if (!capturePath_.empty()) {
    lastCaptureOk_ = renderer_.capture(capturePath_);
    capturePath_.clear();
  }
  renderer_.endFrame();
}

}  // namespace engine
