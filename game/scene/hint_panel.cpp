#include "game/scene/hint_panel.hpp"

#include <algorithm>

#include "engine/kit/localized_text.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/painter.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"
#include "game/online/leaderboard_manager.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/play_screen.hpp"
#include "game/scene/screen_widgets.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/tool_use_query_script.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::RectF;

// Over the hint, undo and replay controls (the pause control stays free), which playback disables.
constexpr float kPanelX = 2.575f;
constexpr float kPanelY = -1.5f;
constexpr float kPanelWidth = 3.4f;
constexpr float kPanelHeight = 0.9f;

constexpr float kHandWidth = 0.62f;   // cells
constexpr float kHandHeight = 0.8f;
constexpr float kFingertipX = 0.34f;  // of the picture's width
constexpr int kHandOrder = 10;        // over the blocks, their overlays and the target

engine::PicturePtr badgePicture() {
  return engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        float r = float(std::min(w, h)) / 2;
        p.circle(float(w) / 2, float(h) / 2, r, Color::rgb(0xf5f0e0));
        p.circle(float(w) / 2, float(h) / 2, r * 0.86f, Color::rgb(0xc0392b));
      },
      false, "hint badge");
}

}  // namespace

engine::PicturePtr handPointerPicture() {
  return engine::Picture::make(
      [](engine::Painter& p, int w, int h) {
        const float W = float(w), H = float(h);
        const Color ink = Color::rgb(0x4a2e14), glove = Color::rgb(0xfbf6ea), shade = Color::rgb(0xd9cdb4);
        // Each part twice: the ink a little larger, then the glove over it.
        auto part = [&](RectF r, float radius) {
          const float o = W * 0.045f;
          p.roundedRect(RectF{r.x - o, r.y - o, r.w + 2 * o, r.h + 2 * o}, radius + o, ink);
        };
        const RectF finger{W * (kFingertipX - 0.12f), H * 0.04f, W * 0.24f, H * 0.58f};
        const RectF palm{W * 0.12f, H * 0.42f, W * 0.78f, H * 0.52f};
        const RectF knuckles[3] = {{W * 0.44f, H * 0.36f, W * 0.17f, H * 0.26f},
                                   {W * 0.59f, H * 0.38f, W * 0.16f, H * 0.25f},
                                   {W * 0.73f, H * 0.41f, W * 0.15f, H * 0.24f}};
        const RectF thumb{W * 0.02f, H * 0.5f, W * 0.3f, H * 0.18f};
        // Radii stay below half a part's width: the rounded box of the drawing library draws
        // nothing between its caps at exactly half.
        part(finger, W * 0.1f);
        part(palm, W * 0.16f);
        for (const RectF& k : knuckles) part(k, W * 0.08f);
        part(thumb, W * 0.09f);
        p.roundedRect(palm, W * 0.16f, glove);
        p.roundedRect(thumb, W * 0.09f, glove);
        for (const RectF& k : knuckles) p.roundedRect(k, W * 0.08f, glove);
        p.roundedRect(finger, W * 0.1f, glove);
        // The cuff and a crease between the fingers.
        p.fillRect(RectF{W * 0.16f, H * 0.86f, W * 0.7f, H * 0.08f}, shade);
        p.line(W * 0.6f, H * 0.44f, W * 0.6f, H * 0.58f, std::max(1.0f, W * 0.02f), shade);
        p.line(W * 0.74f, H * 0.46f, W * 0.74f, H * 0.6f, std::max(1.0f, W * 0.02f), shade);
      },
      false, "hand pointer");
}

HintParts buildHintParts(engine::Scene& scene, engine::GameObject& canvas, engine::Button& hintControl) {
  HintParts parts;

  auto& panel = screen::node(canvas, "HintPanel", kPanelX, kPanelY, kPanelWidth, kPanelHeight, true);
  static const engine::PicturePtr panelLook = panelPicture(screen::kPanelFace);
  panel.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, panelLook);
  // The step count between the two controls, with room on either side ("11/22" at a larger size
  // touched both); a count of three-digit steps shrinks to its box.
  parts.previous = &screen::button(panel, "PreHintButton", -1.1f, 0, 0.98f, 0.58f, "", screen::kButtonFace, false);
  engine::localizeButton("txtPreviousStep", *parts.previous);
  parts.stepText = &screen::label(panel, "HintStepText", 0, 0, 1.1f, 0.6f, 0.32f, screen::kGold, "0/0", false);
  parts.stepText->shrinkToFit = true;
  parts.next = &screen::button(panel, "NextHintButton", 1.1f, 0, 0.98f, 0.58f, "", screen::kGreenFace, false);
  engine::localizeButton("txtNextStep", *parts.next);
  panel.setActive(false);
  parts.content = &panel;

  auto& hand = scene.createObject("HintHand");
  auto& art = hand.addComponent<engine::Drawable>(kHandWidth, kHandHeight);
  static const engine::PicturePtr handLook = handPointerPicture();
  art.picture = handLook;
  art.pivotX = kFingertipX;
  art.pivotY = 1;  // the fingertip is the top edge
  art.drawOrder = kHandOrder;
  parts.hand = &hand.addComponent<engine::HandPointer>();

  // The credits badge on the hint control's upper right corner, clear of its label and low enough
  // for the hint panel to cover it while a hint plays; taps go through to the control.
  auto& badge = screen::node(hintControl.gameObject(), "HintBadge", 0.45f, 0.29f, 0.31f, 0.31f, false);
  static const engine::PicturePtr badgeLook = badgePicture();
  auto& disc = badge.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, badgeLook);
  disc.raycastTarget = false;
  auto& text = badge.addChild("Text");
  text.addComponent<engine::RectTransform>().stretch();
  parts.badge = &text.addComponent<engine::UiText>("AD", 0.14f * PlayScreen::kPixelsPerCell, Color::rgb(0xffffff));
  return parts;
}

void connectBoosters(GameScene& game) {
  if (!game.play) return;
  BoosterManager& boosters = *game.play->boosters;
  PlayingManager* field = game.play->playing;
  if (game.ui && game.ui->toolUse) {
    ToolUseQueryScript* dialog = game.ui->toolUse;
    dialog->hintGame = [field] { field->HintGame(); };
    boosters.hooks.toolUseQuery = [dialog](const std::string& reason) {
      dialog->SetToolReason(reason, nullptr, "");
      dialog->Show();
    };
  }
  boosters.hooks.showLeaderboard = [] { LeaderboardManager::getInstance().Authenticate(LeaderboarMode::SHOW_BOARD); };
}

}  // namespace klotski
