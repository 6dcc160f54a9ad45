#pragma once
// The texts a player can see under an object: every non-empty text of the active objects below it.
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski::testing {

inline void visibleTexts(engine::GameObject& o, std::vector<engine::UiText*>& out) {
  if (!o.activeSelf()) return;
  if (auto* t = o.getComponent<engine::UiText>(); t && !t->text.empty()) out.push_back(t);
  for (const auto& c : o.children()) visibleTexts(*c, out);
}

}  // namespace klotski::testing
