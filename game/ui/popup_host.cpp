/*
 * Keeps popups under their ids and opens or closes one by switching its object's active state,
 * with helpers for locked controls and "{0}" texts. The map holds plain pointers, so a popup must
 * outlive its use here.
 */
#include "game/ui/popup_host.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace klotski {

bool Popup::isShown() const { return gameObject().activeInHierarchy(); }

void PopupHost::add(std::string id, Popup& popup) { popups_[std::move(id)] = &popup; }

Popup* PopupHost::Show(std::string_view id, const PopupArgs& args) {
  Popup* p = Get(id);
  if (!p) {
    engine::log::error("popup " + std::string(id) + " is not in the scene");
    return nullptr;
  }
  p->gameObject().setActive(true);
  p->OnShowing(args);
  return p;
}

void PopupHost::Hide(std::string_view id) {
  if (Popup* p = Get(id); p && p->gameObject().activeSelf()) {
    // OnHiding runs while the object is still active, and a popup that is already hidden gets no
    // call.
    p->OnHiding();
    p->gameObject().setActive(false);
  }
}

Popup* PopupHost::Get(std::string_view id) const {
  auto it = popups_.find(id);
  return it == popups_.end() ? nullptr : it->second;
}

bool ControlGroup::interactableFor(const engine::GameObject& object) {
  for (const engine::GameObject* o = &object; o; o = o->parent())
    if (auto* g = o->getComponent<ControlGroup>(); g && !g->interactable) return false;
  return true;
}

std::string formatOne(std::string_view format, std::string_view value) {
  std::string out(format);
  // The search resumes after the inserted value, so a value that itself holds "{0}" is not
  // replaced again.
  for (std::size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + value.size()))
    out.replace(at, 3, value);
  return out;
}

}  // namespace klotski
