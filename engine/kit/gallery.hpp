#pragma once
// A scene of every interface widget and kit piece, for screenshots and as a working example:
// buttons (normal and disabled), switches, text fields, a 10,000-row recycling list, a paged view,
// a grid, a canvas group, a popup, a toast and a hand pointer. Everything is live: in a window the
// widgets take the pointer as in the game.
//
//   engine::GameObject& gallery = engine::buildGallery(scene);   // a canvas root
#include "engine/core/scene.hpp"

namespace engine {

GameObject& buildGallery(Scene& scene);

}  // namespace engine
