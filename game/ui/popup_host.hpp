#pragma once
// The play screen's popups by id: show one with an array of values (its showing operation gets
// them), hide it again. A stand-in with the popup manager's show / hide / get surface until the
// screen kit's manager takes over.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/component.hpp"

namespace klotski {

using PopupValue = std::variant<std::int32_t, bool, std::string>;
using PopupArgs = std::vector<PopupValue>;

// The value at index as T, or fallback when it is missing or of another kind.
template <class T>
T popupArg(const PopupArgs& args, std::size_t index, T fallback = {}) {
  if (index >= args.size()) return fallback;
  if (const T* v = std::get_if<T>(&args[index])) return *v;
  return fallback;
}

// A popup: its object is shown (active) while the popup is open.
class Popup : public engine::Component {
 public:
  virtual void OnShowing(const PopupArgs& /*args*/) {}
  virtual void OnHiding() {}
  bool isShown() const;
};

// Holds every popup of a screen under its id.
class PopupHost {
 public:
  void add(std::string id, Popup& popup);
  // Shows the popup (its object becomes active, then OnShowing runs); null when the id is unknown.
  Popup* Show(std::string_view id, const PopupArgs& args = {});
  void Hide(std::string_view id);
  Popup* Get(std::string_view id) const;

 private:
  std::map<std::string, Popup*, std::less<>> popups_;
};

// Locks a group of controls (and fades them through the object's opacity) as a whole; controls
// below it ask interactableFor before they act.
class ControlGroup : public engine::Component {
 public:
  bool interactable = true;
  // False when any group above the object is locked.
  static bool interactableFor(const engine::GameObject& object);
};

// "{0}" in format replaced by value.
std::string formatOne(std::string_view format, std::string_view value);

}  // namespace klotski
