/*
 * Pointer, key and text events are queued as they arrive and turned into calls on scene objects
 * and listeners once a frame, in earlyUpdate. A down picks its target from the raycasters, then
 * from the colliders, and opens a Press; moves only update that Press, held pointers drag after
 * the queue is worked through, and an up closes it. A PointerCaptureGuard component on the target
 * ties the Press to the target's life. Listeners are held weakly, so they last as long as their
 * subscription.
 */
#include "engine/input/input_router.hpp"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"

namespace engine {

// Rides on the object holding a pointer, so the router hears when that object is destroyed and
// never touches it afterwards.
class PointerCaptureGuard : public Component {
 public:
  InputRouter* router = nullptr;
  void onDestroy() override {
    if (router) router->forget(&gameObject());
  }
};

InputRouter::~InputRouter() {
  // The guards sit on scene objects and may outlive the router, so each is cut loose here;
  // otherwise a later onDestroy would call forget on a dead router.
  for (auto& p : presses_)
    if (p.guard) p.guard->router = nullptr;
}

void InputRouter::pointerDown(int id, float x, float y) { queue_.push_back(Raw{Phase::Down, id, x, y}); }
void InputRouter::pointerMove(int id, float x, float y) { queue_.push_back(Raw{Phase::Move, id, x, y}); }
void InputRouter::pointerUp(int id, float x, float y) { queue_.push_back(Raw{Phase::Up, id, x, y}); }
void InputRouter::key(Key k) { typed_.push_back(Typed{Typed::Kind::Key, k, {}}); }
// Empty text is dropped, while an empty composition is queued because it tells listeners that
// composing has ended. Key::Back only fills the unused key field.
void InputRouter::text(std::string utf8) {
  if (!utf8.empty()) typed_.push_back(Typed{Typed::Kind::Text, Key::Back, std::move(utf8)});
}
void InputRouter::composition(std::string utf8) {
  typed_.push_back(Typed{Typed::Kind::Composition, Key::Back, std::move(utf8)});
}

void InputRouter::setTextInputActive(bool active) {
  textInputActive_ = active;
  if (textInputHandler_) textInputHandler_(active);
}

// The caller gets the only owning pointer and the list keeps a weak one, so dropping the returned
// value unregisters the listener, and ignoring it does so at once.
KeySubscription InputRouter::onText(std::function<void(const std::string&)> listener) {
  auto owned = std::make_shared<std::function<void(const std::string&)>>(std::move(listener));
  textListeners_.push_back(owned);
  return owned;
}

KeySubscription InputRouter::onComposition(std::function<void(const std::string&)> listener) {
  auto owned = std::make_shared<std::function<void(const std::string&)>>(std::move(listener));
  compositionListeners_.push_back(owned);
  return owned;
}

namespace {

// Calls every live listener with the value, keeping one listener's failure from the others.
template <class Fn, class Value>
void notifyAll(std::vector<std::weak_ptr<Fn>>& list, const std::vector<Value>& values, const char* what) {
  if (values.empty()) return;
  std::erase_if(list, [](const auto& w) { return w.expired(); });
  // Locked into a separate list before the first call, so a listener that subscribes or
  // unsubscribes during a call does not disturb the loop. One dropped meanwhile still gets this
  // value.
  std::vector<std::shared_ptr<Fn>> live;
  for (const auto& w : list)
    if (auto l = w.lock()) live.push_back(std::move(l));
  for (const Value& v : values)
    for (const auto& l : live) {
      try {
        (*l)(v);
      } catch (const std::exception& ex) {
        log::error(std::string(what) + " failed: " + ex.what());
      } catch (...) {
        log::error(std::string(what) + " failed: unknown exception");
      }
    }
}

}  // namespace

Camera* InputRouter::worldCamera() const { return worldCamera_ ? worldCamera_ : Camera::main(scene_); }

void InputRouter::addRaycaster(PointerRaycaster* r) {
  if (!r || std::find(raycasters_.begin(), raycasters_.end(), r) != raycasters_.end()) return;
  raycasters_.push_back(r);
  // Equal orders keep the order they were added in. sortOrder is read only here, so a later change
  // takes effect at the next add.
  std::stable_sort(raycasters_.begin(), raycasters_.end(),
                   [](PointerRaycaster* a, PointerRaycaster* b) { return a->sortOrder() > b->sortOrder(); });
}

void InputRouter::removeRaycaster(PointerRaycaster* r) { std::erase(raycasters_, r); }

int InputRouter::interfaceElementsAt(float sx, float sy) {
  hits_.clear();
  for (PointerRaycaster* r : raycasters_) r->raycast(sx, sy, hits_);
  return int(hits_.size());
}

GameObject* InputRouter::pickInterface(float sx, float sy) {
  for (PointerRaycaster* r : raycasters_) {
    hits_.clear();
    r->raycast(sx, sy, hits_);
    if (!hits_.empty()) return hits_.front();
  }
  return nullptr;
}

void InputRouter::worldPoint(float sx, float sy, float& wx, float& wy) const {
  if (Camera* cam = worldCamera()) {
    Vec3 w = cam->screenToWorld(sx, sy);
    wx = w.x;
    wy = w.y;
  } else {
    wx = sx;
    wy = sy;
  }
}

GameObject* InputRouter::colliderAt(float sx, float sy) {
  PhysicsWorld* physics = scene_.system<PhysicsWorld>();
  if (!physics || !worldCamera()) return nullptr;
  float wx = 0, wy = 0;
  worldPoint(sx, sy, wx, wy);
  Vec3 p = physics->toSpace(Vec3{wx, wy, 0});
  GameObject* best = nullptr;
  int bestOrder = 0;
  for (GameObject* o : physics->objectsAt(p.x, p.y)) {
    const Drawable* d = o->getComponentInChildren<Drawable>();
    // An object without a drawable gets the lowest int, so it ranks below ordinary draw orders but
    // is still picked when alone, through the !best test. With orders 3, none and 3 in that
    // sequence, the third object wins.
    int order = d ? d->drawOrder : std::numeric_limits<int>::min();
    if (!best || order >= bestOrder) {  // on a tie the later body (made later, drawn later) is on top
      best = o;
      bestOrder = order;
    }
  }
  return best;
}

GameObject* InputRouter::pressedObject(int id) const {
  for (const auto& p : presses_)
    if (p.id == id) return p.target;
  return nullptr;
}

bool InputRouter::isDown(int id) const {
  return std::any_of(presses_.begin(), presses_.end(), [id](const Press& p) { return p.id == id; });
}

KeySubscription InputRouter::onKey(std::function<void(Key)> listener) {
  auto owned = std::make_shared<std::function<void(Key)>>(std::move(listener));
  keyListeners_.push_back(owned);
  return owned;
}

PointerEvent InputRouter::makeEvent(Press& p, float sx, float sy) {
  PointerEvent e;
  e.pointerId = p.id;
  e.screenX = sx;
  e.screenY = sy;
  worldPoint(sx, sy, e.worldX, e.worldY);
  // Deltas run from the last event built, and building one moves that mark, so call this once for
  // each event sent. World x going from 2.0 to 2.5 gives 0.5; a second call at the same point
  // gives 0.
  e.deltaX = e.worldX - p.lastWorldX;
  e.deltaY = e.worldY - p.lastWorldY;
  p.lastWorldX = e.worldX;
  p.lastWorldY = e.worldY;
  p.deliveredX = sx;
  p.deliveredY = sy;
  return e;
}

// The Press stays, without a target, so isDown remains true and the later up is still matched and
// consumed.
void InputRouter::forget(GameObject* target) {
  for (auto& p : presses_)
    if (p.target == target) {
      p.target = nullptr;
      p.guard = nullptr;
    }
}

void InputRouter::release(size_t index) {
  // The Press leaves the list first and the guard loses its router before destroy, so the guard's
  // onDestroy does not come back into forget.
  Press p = presses_[index];
  presses_.erase(presses_.begin() + std::ptrdiff_t(index));
  if (p.guard) {
    p.guard->router = nullptr;
    p.guard->destroy();
  }
}

void InputRouter::deliverDrag(Press& p) {
  PointerEvent e = makeEvent(p, p.x, p.y);
  if (p.target) p.target->notifyPointerDrag(e);
}

void InputRouter::handle(const Raw& raw) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == raw.id; });
  switch (raw.phase) {
    case Phase::Down: {
      if (it != presses_.end()) {
        // A down without the up before it (a lost event): finish the old press first.
        Press& old = *it;
        // The event needs the Press, so it is built before release; the up is sent after release,
        // so a handler already sees the pointer as free.
        PointerEvent e = makeEvent(old, old.x, old.y);
        GameObject* t = old.target;
        release(size_t(it - presses_.begin()));
        if (t) t->notifyPointerUp(e);
      }
      GameObject* target = pickInterface(raw.x, raw.y);
      if (!target) target = colliderAt(raw.x, raw.y);
      Press p{raw.id, target, nullptr, raw.x, raw.y, 0, 0, raw.x, raw.y, true};
      worldPoint(raw.x, raw.y, p.lastWorldX, p.lastWorldY);
      if (target) {
        p.guard = &target->addComponent<PointerCaptureGuard>();
        p.guard->router = this;
      }
      presses_.push_back(p);
      Press& stored = presses_.back();
      PointerEvent e = makeEvent(stored, raw.x, raw.y);
      if (target) target->notifyPointerDown(e);
      break;
    }
    case Phase::Move:
      // Several moves in one frame collapse into one drag to the last position; a move for a
      // pointer that is not down is ignored.
      if (it != presses_.end()) {
        it->x = raw.x;
        it->y = raw.y;
      }
      break;
    case Phase::Up: {
      if (it == presses_.end()) break;
      it->x = raw.x;
      it->y = raw.y;
      // Movement not yet delivered goes out as a drag first: with the last event at x 100 and the
      // up at 130, the drag covers the 30 pixels.
      if (it->x != it->deliveredX || it->y != it->deliveredY) deliverDrag(*it);
      // The drag handler may have destroyed the target; find the press again.
      auto again = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == raw.id; });
      PointerEvent e = makeEvent(*again, raw.x, raw.y);
      GameObject* t = again->target;
      release(size_t(again - presses_.begin()));
      if (t) t->notifyPointerUp(e);
      break;
    }
  }
}

void InputRouter::earlyUpdate(float) {
  std::vector<Raw> events;
  // Swapped out first, so events that handlers queue during delivery wait for the next frame;
  // typed_ is treated alike below.
  events.swap(queue_);
  for (const Raw& e : events) handle(e);
  // Every held pointer drags once a frame, moved or not, like a finger resting on the glass.
  for (size_t i = 0; i < presses_.size(); ++i) {
    Press& p = presses_[i];
    // The down was already this frame's event, so a new press drags now only if it moved since;
    // from the next frame on it drags even at rest.
    if (p.fresh) {
      p.fresh = false;
      if (p.x == p.deliveredX && p.y == p.deliveredY) continue;
    }
    deliverDrag(p);
  }
  // Keys, typed text and compositions in the order they came (a backspace between two typed
  // characters must fall between them).
  std::vector<Typed> typed;
  typed.swap(typed_);
  for (const Typed& t : typed) {
    switch (t.kind) {
      case Typed::Kind::Key: notifyAll(keyListeners_, std::vector<Key>{t.key}, "key listener"); break;
      case Typed::Kind::Text: notifyAll(textListeners_, std::vector<std::string>{t.text}, "text listener"); break;
      case Typed::Kind::Composition:
        notifyAll(compositionListeners_, std::vector<std::string>{t.text}, "composition listener");
        break;
    }
  }
}

}  // namespace engine
