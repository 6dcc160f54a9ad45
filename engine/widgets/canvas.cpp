/*
 * Lays out, draws and hit-tests a tree of interface objects, and routes each pointer's press to
 * handlers found in that tree. Drawing and picking both start from rootFrame and derive each
 * child's frame from its parent's, so what is seen and what is hit agree. Drawing visits parents
 * before children, and picking goes the opposite way. Preparation reuses the drawing walk with a
 * renderer that only warms up texts and pictures. Presses are kept in presses_ by pointer id from
 * down to up, and handlers may change that list while they run.
 */
#include "engine/widgets/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_router.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/settled_scale.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/input_field.hpp"

namespace engine {

namespace {

// Rectangles that merely touch do not intersect: x ranges 0..10 and 10..20 leave a width of 0 and
// return false. The size in out is never negative.
bool intersect(const RectF& a, const RectF& b, RectF& out) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  out = RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  return x1 > x0 && y1 > y0;
}

// The scale is passed in rather than read from the child, so that a caller can lay the child out
// at its settled scale instead of its current one.
LayoutFrame childFrame(const LayoutFrame& parent, const GameObject& child, const Vec3& localScale) {
  if (const RectTransform* rt = child.getComponent<RectTransform>())
    return parent.child(rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta, child.localPosition(), localScale);
  return parent.plainChild(child.localPosition(), localScale);
}

LayoutFrame childFrame(const LayoutFrame& parent, const GameObject& child) {
  return childFrame(parent, child, child.localScale());
}

// The scale an object settles at, when a scale animation has it away from it now.
const SettledScale* awayFromSettled(const GameObject& o) {
  const SettledScale* m = o.getComponent<SettledScale>();
  if (!m || !m->enabled()) return nullptr;
  const Vec3& l = o.localScale();
  return m->scale.x != l.x || m->scale.y != l.y || m->scale.z != l.z ? m : nullptr;
}

bool live(const GameObject& o) { return o.activeInHierarchy() && !o.destroyed(); }

// Carries what stays the same for a whole walk; frames, opacity and clip are arguments, since they
// change from object to object on the way down.
struct DrawWalk {
  Canvas& canvas;
  Renderer& renderer;
  float scale;
  RectF screen;
  bool preparing = false;  // a closed object's graphics prepared at their settled size: none hidden

  // settled: the frame the object has once every scale animation above it settles (the very
  // frame f when none runs), so its graphic is drawn as it settles, stretched onto f.
  void visit(GameObject& o, const LayoutFrame& f, const LayoutFrame& settled, bool animated, float opacity,
             const RectF& clip) {
    // Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25. Preparing leaves it out,
    // because a closed panel may be faded to zero and would otherwise be skipped.
    if (!preparing) opacity *= o.opacity();
    if (opacity <= 0.001f) return;
    RectF sr = canvas.canvasToScreen(f.canvasRect());
    RectF visible;
    if (Graphic* g = o.getComponent<Graphic>(); g && (preparing ? g->enabled() : g->isActiveAndEnabled()) && intersect(sr, clip, visible)) {
      // A mirrored object has a negative scale, but a pixel scale must be positive, hence fabs.
      GraphicDraw d{renderer, sr, opacity, scale * std::fabs(f.sy)};
      if (animated) {
        d.stretched = true;
        d.settledRect = canvas.canvasToScreen(settled.canvasRect());
        d.settledPixelScale = scale * std::fabs(settled.sy);
        // Stretching is wanted only if the settled rectangle has an area and differs from the
        // present one; otherwise the graphic is drawn the ordinary way.
        d.stretched = d.settledRect.w > 0 && d.settledRect.h > 0 && !(d.settledRect == sr);
      }
      g->drawGraphic(d);
    }
    if (o.childCount() == 0) return;
    RectF inner = clip;
    const bool masks = o.getComponent<RectMask>() != nullptr;
    if (masks) {
      // With nothing of the mask visible the whole subtree is skipped. This returns before the
      // clip is changed, so there is nothing to restore.
      if (!intersect(sr, clip, inner)) return;
      renderer.setClip(&inner);
    }
    for (const auto& ch : o.children()) {
      if (preparing) {
        // The object being prepared may itself be inactive, which makes everything below it
        // inactive in the hierarchy. Only the child's own flag tells whether it will show once the
        // panel opens.
        if (!ch->activeSelf() || ch->destroyed()) continue;
        const SettledScale* away = awayFromSettled(*ch);
        const LayoutFrame cf = childFrame(f, *ch, away ? away->scale : ch->localScale());
        visit(*ch, cf, cf, false, opacity, inner);
        continue;
      }
      if (!live(*ch)) continue;
      const LayoutFrame cf = childFrame(f, *ch);
      const SettledScale* away = awayFromSettled(*ch);
      if (animated || away) {
        // Two frames part ways here: one follows the current scale, the other the settled one.
        // Everything below stays animated, even children with no scale animation of their own.
        visit(*ch, cf, childFrame(settled, *ch, away ? away->scale : ch->localScale()), true, opacity, inner);
      } else {
        visit(*ch, cf, cf, false, opacity, inner);
      }
    }
    if (masks) {
      // Puts back the clip the caller had, so siblings drawn after this object are not cut by its
      // mask.
      if (clip == screen) renderer.setClip(nullptr);
      else renderer.setClip(&clip);
    }
  }
};

// What prepare draws through: texts and pictures are prepared, nothing is drawn.
class Preparer : public Renderer {
 public:
  explicit Preparer(Renderer& r) : r_(r) {}
  int width() const override { return r_.width(); }
  int height() const override { return r_.height(); }
  void beginFrame(Color) override {}
  void endFrame() override {}
  void fillRect(const RectF&, Color) override {}
  void drawPicture(const Picture& picture, const RectF& rect, Color) override { r_.preparePicture(picture, rect); }
  void drawText(const TextStyle& style, std::string_view text, const RectF& box, Color, Color) override {
    r_.prepareText(style, text, box);
  }
  // Measuring goes to the real renderer, so a graphic that lays itself out from text sizes gets
  // the same answers as when drawn.
  TextSize measureText(const TextStyle& style, std::string_view text, int wrapWidth) override {
    return r_.measureText(style, text, wrapWidth);
  }
  void paint(const std::function<void(Painter&)>&) override {}
  void setClip(const RectF*) override {}
  RenderTargetPtr createTarget(int, int) override { return nullptr; }
  void setTarget(RenderTarget*) override {}
  RenderTarget* currentTarget() const override { return nullptr; }
  void clearTarget(Color) override {}
  void drawTarget(const RenderTarget&, const RectF&, Color) override {}
  Image readPixels(const RectI&) override { return {}; }
  bool capture(const std::string&) override { return false; }
  RenderStats stats() const override { return r_.stats(); }

 private:
  Renderer& r_;
};

}  // namespace

void Canvas::prepare(GameObject& object) {
  if (!renderSystem_) return;
  std::vector<GameObject*> path;  // from below the canvas down to object
  // If the climb ends without meeting the canvas object, the last entry is a root with no parent
  // and the check below rejects it. Passing the canvas object itself gives an empty path and is
  // rejected too.
  for (GameObject* o = &object; o && o != &gameObject(); o = o->parent()) path.push_back(o);
  if (path.empty() || path.back()->parent() != &gameObject()) return;  // not on this canvas
  Renderer& target = renderSystem_->renderer();
  if (!screenSet_) {
    screenWidth_ = target.width();
    screenHeight_ = target.height();
  }
  LayoutFrame f = rootFrame();
  // Goes from the top down, since each frame is computed from its parent's.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const SettledScale* away = awayFromSettled(**it);
    f = childFrame(f, **it, away ? away->scale : (*it)->localScale());
  }
  Preparer preparer(target);
  RectF screen{0, 0, float(screenWidth_), float(screenHeight_)};
  DrawWalk walk{*this, preparer, scaleFactor(), screen, true};
  // The clip is the whole screen, so graphics whose settled place lies outside it are not
  // prepared.
  walk.visit(object, f, f, false, 1.0f, screen);
}

// At least one pixel each way keeps the logarithms in scaleFactor finite and the divisions by it
// defined. Once set, this size is no longer replaced by the renderer's.
void Canvas::setScreenSize(int width, int height) {
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
  screenSet_ = true;
}

// Blends the two ratios as logarithms. A 2160 × 1920 screen against 1080 × 1920 has ratios 2 and
// 1: match 0 gives 2, match 1 gives 1, and 0.5 gives about 1.41, the geometric mean.
float Canvas::scaleFactor() const {
  const float lw = std::log2(float(screenWidth_) / referenceWidth);
  const float lh = std::log2(float(screenHeight_) / referenceHeight);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::size() const {
  const float s = scaleFactor();
  return Vec2{float(screenWidth_) / s, float(screenHeight_) / s};
}

// The origin is the canvas centre, with the rectangle reaching half the size to each side: 1080 ×
// 1920 has its origin at (540, 960) and its corner at (-540, -960) from there.
LayoutFrame Canvas::rootFrame() const {
  Vec2 s = size();
  LayoutFrame f;
  f.ox = s.x * 0.5f;
  f.oy = s.y * 0.5f;
  f.rx = -s.x * 0.5f;
  f.ry = -s.y * 0.5f;
  f.rw = s.x;
  f.rh = s.y;
  return f;
}

// The y axis is flipped before dividing. On a screen 960 high at scale 0.5, sy = 240 becomes (960
// - 240) / 0.5 = 1440.
Vec2 Canvas::screenToCanvas(float sx, float sy) const {
  const float s = scaleFactor();
  return Vec2{sx / s, (float(screenHeight_) - sy) / s};
}

void Canvas::canvasToScreen(float cx, float cy, float& sx, float& sy) const {
  const float s = scaleFactor();
  sx = cx * s;
  sy = float(screenHeight_) - cy * s;
}

// The screen's y runs down, so the upper edge r.y + r.h becomes the new y. At scale 0.5 on a
// 960-high screen, y 100 and height 200 give y 810 and height 100.
RectF Canvas::canvasToScreen(const RectF& r) const {
  const float s = scaleFactor();
  return RectF{r.x * s, float(screenHeight_) - (r.y + r.h) * s, r.w * s, r.h * s};
}

// Searches in reverse drawing order, last child first and the object itself after its children, so
// the first match is the topmost. With all set the search goes on and collects the rest.
void Canvas::pick(GameObject& o, const LayoutFrame& f, float cx, float cy, bool clipped,
                  std::vector<GameObject*>* all, GameObject*& top) {
  if (const CanvasGroup* g = o.getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
  const RectF r = f.canvasRect();
  const bool inside = r.contains(cx, cy);
  // A mask hides what lies outside it, so children there cannot be hit either. Without a mask,
  // children that stick out of their parent can still be hit, which is why the object's own test
  // comes after them.
  if (o.getComponent<RectMask>() && !inside) return;
  for (std::size_t i = o.childCount(); i-- > 0;) {
    GameObject& ch = o.child(i);
    if (!live(ch)) continue;
    pick(ch, childFrame(f, ch), cx, cy, clipped, all, top);
    if (top && !all) return;
  }
  if (!inside) return;
  if (const Graphic* g = o.getComponent<Graphic>(); g && g->isActiveAndEnabled() && g->raycastTarget) {
    if (all) all->push_back(&o);
    if (!top) top = &o;
  }
}

GameObject* Canvas::elementAt(float sx, float sy) {
  if (!isActiveAndEnabled()) return nullptr;
  Vec2 c = screenToCanvas(sx, sy);
  GameObject* top = nullptr;
  pick(gameObject(), rootFrame(), c.x, c.y, false, nullptr, top);
  return top;
}

void Canvas::elementsAt(float sx, float sy, std::vector<GameObject*>& out) {
  if (!isActiveAndEnabled()) return;
  Vec2 c = screenToCanvas(sx, sy);
  GameObject* top = nullptr;
  pick(gameObject(), rootFrame(), c.x, c.y, false, &out, top);
}

// Reports the canvas object in place of the element; onPointerDown looks the element up again.
void Canvas::raycast(float sx, float sy, std::vector<GameObject*>& hits) {
  if (elementAt(sx, sy)) hits.push_back(&gameObject());
}

void Canvas::draw(Renderer& renderer) {
  if (!isActiveAndEnabled()) return;
  if (!screenSet_) {
    screenWidth_ = renderer.width();
    screenHeight_ = renderer.height();
  }
  RectF screen{0, 0, float(screenWidth_), float(screenHeight_)};
  DrawWalk walk{*this, renderer, scaleFactor(), screen};
  renderer.setClip(nullptr);
  const GameObject* p = gameObject().parent();
  const LayoutFrame root = rootFrame();
  // The walk applies the canvas object's own opacity, so only that of its ancestors is passed in.
  walk.visit(gameObject(), root, root, false, p ? p->worldOpacity() : 1.0f, screen);
  renderer.setClip(nullptr);
}

void Canvas::awake() {
  if (RenderSystem* rs = scene().system<RenderSystem>()) {
    renderSystem_ = rs;
    if (!screenSet_) {
      screenWidth_ = rs->renderer().width();
      screenHeight_ = rs->renderer().height();
    }
    // The order is read at every frame: it is often set just after the canvas is added.
    passId_ = rs->addPass([this] { return 1000 + order; }, [this](Renderer& r) { draw(r); });
  }
  if (InputRouter* router = scene().system<InputRouter>()) {
    router_ = router;
    router->addRaycaster(this);
  }
}

// The pass callbacks hold this canvas by pointer and the router holds it as a raycaster, so both
// must let go before it is gone.
void Canvas::onDestroy() {
  if (router_) router_->removeRaycaster(this);
  if (renderSystem_) renderSystem_->removePass(passId_);
  router_ = nullptr;
  renderSystem_ = nullptr;
}

Canvas* Canvas::of(const GameObject& object) { return object.getComponentInParent<Canvas>(); }

// The result points into presses_ and is invalid once a press is added or erased. Look it up again
// after calling a handler.
Canvas::Press* Canvas::findPress(int id) {
  for (auto& p : presses_)
    if (p.id == id) return &p;
  return nullptr;
}

UiPointerEvent Canvas::makeEvent(const Press& p, float sx, float sy) const {
  UiPointerEvent e;
  e.pointerId = p.id;
  e.screenX = sx;
  e.screenY = sy;
  Vec2 c = screenToCanvas(sx, sy);
  e.x = c.x;
  e.y = c.y;
  e.pressX = p.pressX;
  e.pressY = p.pressY;
  e.canvas = const_cast<Canvas*>(this);
  return e;
}

// The press itself stays listed, so pressed() remains true until the pointer goes up, but it no
// longer reaches this handler. Losing the drag handler also ends the dragging state.
void Canvas::releaseHandler(const UiPointerHandler* h) {
  for (auto& p : presses_) {
    if (p.click == h) {
      p.click = nullptr;
      p.clickObject = nullptr;
    }
    if (p.drag == h) {
      p.drag = nullptr;
      p.dragging = false;
    }
  }
}

void Canvas::onPointerDown(const PointerEvent& e) {
  // Drops a press left over under the same id, so that an id has at most one.
  std::erase_if(presses_, [&](const Press& p) { return p.id == e.pointerId; });
  GameObject* element = elementAt(e.screenX, e.screenY);
  if (!element) return;
  Press p;
  p.id = e.pointerId;
  p.element = element;
  p.downX = e.screenX;
  p.downY = e.screenY;
  Vec2 c = screenToCanvas(e.screenX, e.screenY);
  p.pressX = c.x;
  p.pressY = c.y;
  std::vector<UiPointerHandler*> handlers;
  // Climbs from the element to the canvas object, taking the nearest handler of each kind. The two
  // may sit on different objects: a button inside a draggable list gives the click to the button
  // and the drag to the list.
  for (GameObject* o = element; o && (!p.click || !p.drag); o = o->parent()) {
    handlers.clear();
    o->getComponents<UiPointerHandler>(handlers);
    for (UiPointerHandler* h : handlers) {
      const Component* comp = dynamic_cast<const Component*>(h);
      if (!comp || !comp->isActiveAndEnabled()) continue;
      if (!p.click && h->takesClicks()) {
        p.click = h;
        p.clickObject = o;
      }
      if (!p.drag && h->takesDrags()) p.drag = h;
    }
    if (o == &gameObject()) break;
  }
  presses_.push_back(p);
  // A tap anywhere but on the focused text field ends its editing.
  if (TextInput* t = scene().system<TextInput>(); t && t->focused() && p.click != t->focused()) t->blur();
  // Handlers may open or close things; work on a copy of the press.
  Press copy = p;
  UiPointerEvent ev = makeEvent(copy, e.screenX, e.screenY);
  if (copy.click) copy.click->uiPointerDown(ev);
  // The click handler may have released handlers or changed the list, so the stored press decides
  // whether the drag handler still hears of it.
  if (Press* again = findPress(copy.id); again && again->drag) again->drag->uiPress(ev);
}

void Canvas::onPointerDrag(const PointerEvent& e) {
  Press* p = findPress(e.pointerId);
  if (!p) return;
  UiPointerEvent ev = makeEvent(*p, e.screenX, e.screenY);
  if (!p->dragging && p->drag) {
    const float dx = e.screenX - p->downX, dy = e.screenY - p->downY;
    // Compares squares to avoid a root. With the threshold at 10, a move of (6, 8) gives 36 + 64 =
    // 100 and starts the drag.
    if (dx * dx + dy * dy >= dragThresholdPixels * dragThresholdPixels) {
      p->dragging = true;
      UiPointerHandler* click = p->click;
      // Starting a drag cancels the click for good: the handler gets its pointer-up to look
      // released, but uiClick will not follow.
      p->click = nullptr;
      p->clickObject = nullptr;
      UiPointerHandler* drag = p->drag;
      if (click) click->uiPointerUp(ev);
      drag->uiBeginDrag(ev);
      // Both calls above may have changed presses_, so the old pointer is not used again.
      p = findPress(e.pointerId);
      if (!p) return;
    }
  }
  // The move that starts a drag also arrives here, so uiBeginDrag is followed at once by a first
  // uiDrag if the handler is still held.
  if (p->dragging && p->drag) p->drag->uiDrag(ev);
}

void Canvas::onPointerUp(const PointerEvent& e) {
  Press* found = findPress(e.pointerId);
  if (!found) return;
  Press p = *found;
  // Erased before any handler runs, so pressed() no longer counts this pointer while they do; the
  // copy in p carries on.
  std::erase_if(presses_, [&](const Press& q) { return q.id == e.pointerId; });
  UiPointerEvent ev = makeEvent(p, e.screenX, e.screenY);
  if (p.dragging) {
    if (p.drag) p.drag->uiEndDrag(ev);
    return;
  }
  if (!p.click) return;
  p.click->uiPointerUp(ev);
  GameObject* under = elementAt(e.screenX, e.screenY);
  // A click needs the release to land on the object that took the press or on something below it,
  // such as a button's label. The lookup follows uiPointerUp, so it sees any change made there.
  if (under && (under == p.clickObject || under->isChildOf(*p.clickObject))) p.click->uiClick(ev);
}

}  // namespace engine
