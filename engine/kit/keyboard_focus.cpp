/*
 * Sends keys to the newest active open root: its own handler goes first, then Tab, arrows, Enter
 * and Space act on the controls below it. The controls are gathered afresh when such a key comes,
 * because they may have been hidden or disabled since the last one. The ring is a child of the
 * focused control, and a mark on it reports back when the control is destroyed. lateUpdate drops
 * the focus when a pointer goes down or another root comes to the top.
 */
#include "engine/kit/keyboard_focus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/render/painter.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"

namespace engine {

// Rides on the ring, which is a child of the focused control: when the control goes (destroyed
// with its panel), the focus lets go of it.
class FocusRingMark : public Component {
 public:
  // Cleared before the ring is removed on purpose or the focus system goes away, so that onDestroy
  // then calls nobody.
  KeyboardFocus* owner = nullptr;
  Selectable* control = nullptr;
  void onDestroy() override {
    if (owner) owner->forget(control);
  }
};

namespace {

PicturePtr defaultRing() {
  static const PicturePtr ring = Picture::make(
      [](Painter& p, int w, int h) {
        // The line takes 4.5% of the shorter side but at least 5: a shorter side of 100 gives 5,
        // one of 200 gives 9.
        const float t = std::max(5.0f, float(std::min(w, h)) * 0.045f);
        const float r = float(std::min(w, h)) * 0.2f;
        // A dark edge outside a bright one reads on light and dark faces alike.
        p.roundedRectOutline(RectF{0, 0, float(w), float(h)}, r, t + 3, Color{20, 20, 20, 200});
        p.roundedRectOutline(RectF{2, 2, float(w) - 4, float(h) - 4}, r - 2, t, Color{255, 244, 160, 255});
      },
      false, "focus ring");
  return ring;
}

bool under(const GameObject& o, const GameObject& root) { return &o == &root || o.isChildOf(root); }

// Whether a popup between the object and the root is closed (closing, or never shown).
bool insideClosedPopup(const GameObject& o, const GameObject& root) {
  // The walk ends before the root, so a popup on the root itself is not looked at.
  for (const GameObject* p = &o; p && p != &root; p = p->parent())
    if (const Popup* popup = p->getComponent<Popup>(); popup && !popup->IsShowing()) return true;
  return false;
}

// Depth first, an object before its children and the children in sibling order; Tab follows this
// order. An inactive object cuts off its whole subtree.
void collect(GameObject& o, std::vector<Selectable*>& out) {
  if (!o.activeInHierarchy()) return;
  std::vector<Selectable*> here;
  o.getComponents(here);
  for (Selectable* s : here)
    if (s->isActiveAndEnabled() && s->isInteractable()) out.push_back(s);
  for (const auto& child : o.children()) collect(*child, out);
}

RectF rectOf(const Selectable& s) {
  if (const RectTransform* rt = s.gameObject().getComponent<RectTransform>()) return rt->screenRect();
  return RectF{};
}

}  // namespace

KeyboardFocus& KeyboardFocus::of(Scene& scene) {
  if (KeyboardFocus* k = scene.system<KeyboardFocus>()) return *k;
  return scene.addSystem<KeyboardFocus>(scene);
}

KeyboardFocus::KeyboardFocus(Scene& scene) : scene_(scene) {
  ringPicture = defaultRing();
  listen();
}

void KeyboardFocus::listen() {
  // Called again every frame, so a held subscription ends it here; a second one would handle each
  // key twice.
  if (keys_) return;
  if (InputRouter* input = scene_.system<InputRouter>()) keys_ = input->onKey([this](Key k) { handleKey(k); });
}

KeyboardFocus::~KeyboardFocus() {
  // The ring can outlive this system, and its mark must not call into a destroyed owner.
  if (ring_)
    if (auto* mark = ring_->getComponent<FocusRingMark>()) mark->owner = nullptr;
}

void KeyboardFocus::open(GameObject& root) {
  // Erasing first keeps each root in the list once and moves a reopened one to the newest place.
  std::erase(open_, &root);
  open_.push_back(&root);
}

void KeyboardFocus::close(GameObject& root) {
  std::erase(open_, &root);
  // The second test catches a focused control that lies under this root although the focus was set
  // while another root was on top.
  if (focusScope_ == &root || (focused_ && under(focused_->gameObject(), root))) focus(nullptr);
}

void KeyboardFocus::setHandler(GameObject& root, std::function<bool(Key)> handler) {
  if (handler) handlers_[&root] = std::move(handler);
  else handlers_.erase(&root);
}

GameObject* KeyboardFocus::top() {
  // Inactive roots are passed over but stay in the list, so they can be on top again once active.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if ((*it)->activeInHierarchy()) return *it;
  return nullptr;
}

std::vector<Selectable*> KeyboardFocus::controls() {
  std::vector<Selectable*> out;
  GameObject* root = top();
  if (!root) return out;
  collect(*root, out);
  std::erase_if(out, [root](Selectable* s) { return insideClosedPopup(s->gameObject(), *root); });
  return out;
}

void KeyboardFocus::forget(Selectable* control) {
  // The ring is going away together with the control, so the pointers are only dropped and nothing
  // is destroyed here.
  if (focused_ != control) return;
  focused_ = nullptr;
  ring_ = nullptr;
  focusScope_ = nullptr;
}

void KeyboardFocus::focus(Selectable* control) {
  if (ring_) {
    // Cut the link before destroying. Should the old mark's onDestroy run after the same control
    // was focused again, it would pass the check in forget and clear the new focus.
    if (auto* mark = ring_->getComponent<FocusRingMark>()) mark->owner = nullptr;
    ring_->destroy();
    ring_ = nullptr;
  }
  focused_ = control;
  // Remembers which root was on top, so that a later change of top() shows the focus to be out of
  // date.
  focusScope_ = control ? top() : nullptr;
  if (!control) return;
  GameObject& ring = control->gameObject().addChild("FocusRing");
  // Negative insets push the ring's edges outside the control's own rectangle.
  ring.addComponent<RectTransform>().stretch(-kRingOutset, -kRingOutset, -kRingOutset, -kRingOutset);
  auto& image = ring.addComponent<UiImage>(Color{255, 255, 255, 255}, ringPicture);
  // The ring covers the control and must not catch the taps meant for it.
  image.raycastTarget = false;
  auto& mark = ring.addComponent<FocusRingMark>();
  mark.owner = this;
  mark.control = control;
  ring_ = &ring;
}

Selectable* KeyboardFocus::nearest(Selectable* from, Key direction) {
  std::vector<Selectable*> list = controls();
  if (list.empty()) return nullptr;
  // With no focus yet, an arrow in whatever direction starts at the first control.
  if (!from) return list.front();
  const RectF a = rectOf(*from);
  const float ax = a.centerX(), ay = a.centerY();
  // Screen pixels, y down.
  float dx = 0, dy = 0;
  if (direction == Key::Left) dx = -1;
  if (direction == Key::Right) dx = 1;
  if (direction == Key::Up) dy = -1;
  if (direction == Key::Down) dy = 1;
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  for (Selectable* s : list) {
    if (s == from) continue;
    const RectF b = rectOf(*s);
    const float ox = b.centerX() - ax, oy = b.centerY() - ay;
    // The offset is split along the direction and across it. For Right, a control 100 right and 30
    // down scores 100 + 2 * 30 = 160; one 60 right and 60 down scores 180 and loses, though it is
    // nearer.
    const float along = ox * dx + oy * dy;
    if (along <= 1) continue;  // not that way
    const float across = std::fabs(ox * dy - oy * dx);
    // Straight ahead beats nearer but far off the line.
    const float score = along + 2 * across;
    // Strictly less, so on a tie the control earlier in the list stays.
    if (score < bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

bool KeyboardFocus::handleKey(Key key) {
  GameObject* root = top();
  if (!root) return false;
  // Keys typed into a text field are the field's.
  if (InputRouter* input = scene_.system<InputRouter>(); input && input->textInputActive()) return false;
  if (auto it = handlers_.find(root); it != handlers_.end() && it->second) {
    std::function<bool(Key)> handler = it->second;  // it may change the table
    if (handler(key)) return true;
  }
  // The top root may have changed since the last lateUpdate, so a stale focus is dropped before
  // the key acts on it.
  if (focused_ && focusScope_ != root) focus(nullptr);
  switch (key) {
    case Key::Tab:
    case Key::BackTab: {
      std::vector<Selectable*> list = controls();
      if (list.empty()) return false;
      auto it = std::find(list.begin(), list.end(), focused_);
      // Without a valid focus the start is chosen so that the step lands on an end: Tab goes from
      // -1 to 0, BackTab from 0 to -1, which wraps to the last.
      std::ptrdiff_t i = it == list.end() ? (key == Key::Tab ? -1 : 0) : it - list.begin();
      const std::ptrdiff_t n = std::ptrdiff_t(list.size());
      // The remainder of a negative number is negative in C++, hence the added n: with 4 controls,
      // -1 becomes -1 + 4 = 3, and 4 becomes 0.
      i = ((key == Key::Tab ? i + 1 : i - 1) % n + n) % n;
      focus(list[std::size_t(i)]);
      return true;
    }
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
      std::vector<Selectable*> list = controls();
      Selectable* from = std::find(list.begin(), list.end(), focused_) != list.end() ? focused_ : nullptr;
      if (Selectable* next = nearest(from, key)) focus(next);
      // An arrow counts as taken whenever there are controls, even if none lies that way and the
      // focus stays put.
      return from || !list.empty();
    }
    case Key::Enter:
    case Key::Space: {
      std::vector<Selectable*> list = controls();
      // The focused control may have been disabled or hidden since it got the focus; it is pressed
      // only if it is still in the current list.
      if (!focused_ || std::find(list.begin(), list.end(), focused_) == list.end()) return false;
      focused_->submit();
      return true;
    }
    default: return false;
  }
}

void KeyboardFocus::lateUpdate(float) {
  listen();  // the router may have come after the first popup
  // A finger or the mouse on the screen: the keyboard's ring goes.
  if (InputRouter* input = scene_.system<InputRouter>(); focused_ && input && input->anyPointerDown()) focus(nullptr);
  if (focused_ && focusScope_ && focusScope_ != top()) focus(nullptr);
}

}  // namespace engine
