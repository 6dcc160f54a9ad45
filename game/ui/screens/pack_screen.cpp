/*
 * Fills the pack list and reacts to taps on its entries. The screen builds the list through a
 * handler on its first showing and refreshes it on later ones; Setup writes a pack's data into an
 * entry and keeps a pointer to that pack. A tap relies on what Setup left behind: the lock state
 * decides between the badge pulse and opening the level screen.
 */
#include "game/ui/screens/pack_screen.hpp"

#include <algorithm>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/kit/localization.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ui/game_manager.hpp"
#include "game/ui/screens/level_screen.hpp"
#include "game/ui/screens/screen_ids.hpp"

namespace klotski {

GameManager* PackListItem::manager() const { return gameManager ? gameManager : GameManager::instance; }

void PackListItem::Initialize(GameModeInfor&) {
  if (locked) rectLocked = locked->getComponent<engine::RectTransform>();
}

void PackListItem::Setup(GameModeInfor& pack, bool) {
  // A pulse may have left the badge enlarged, so it starts again from its normal size.
  if (locked) locked->setLocalScale(engine::Vec3{1, 1, 1});
  if (banner && bannerPicture) banner->picture = bannerPicture(pack.bannerGameMode);
  if (gameModeText) {
    std::string text;
    float size = 0;
    // The localized name can carry its font size: "初出茅庐_64" gives the text "初出茅庐" and size 64. A
    // size of 0 means none was given, and the label keeps its own.
    splitSizedText(engine::Localization::of(scene()).Get(pack.nameGameMode), text, size);
    gameModeText->text = text;
    if (size > 0) gameModeText->fontSize = size;
  }
  const GameManager* gm = manager();
  // With no manager to ask, the pack counts as open and its progress reads 1 out of its level
  // count.
  unlock = gm ? !gm->isGameModeLocked(pack) : true;
  if (locked) locked->setActive(!unlock);
  if (showLevel) showLevel->setActive(unlock);
  if (levelText)
    levelText->text = std::to_string(gm ? gm->GetLevelCompleteMode(pack.idGameMode) : 1) + "/" +
                      std::to_string(pack.datas.size());
  if (starRequestText) starRequestText->text = std::to_string(pack.starRequest);
  dataObject = &pack;
  // Screens no longer than 3:2 (tablets) bring the badge and the progress in from the edge.
  if (const engine::Canvas* canvas = engine::Canvas::of(gameObject())) {
    const float w = float(canvas->screenWidth()), h = float(canvas->screenHeight());
    // Longer side over shorter, so orientation does not matter: 2048x1536 gives 1.33 and is
    // shifted, 1920x1080 gives 1.78 and is not. The lower bound of 1 avoids dividing by zero.
    const float ratio = std::max(w, h) / std::max(1.0f, std::min(w, h));
    if (ratio <= 1.5f) {
      if (showLevel) showLevel->setLocalPosition(15, 0, showLevel->localPosition().z);
      if (locked) locked->setLocalPosition(15, 0, locked->localPosition().z);
    }
  }
}

void PackListItem::OnEventClicked() {
  if (!dataObject) return;
  if (!unlock) {
    startRoutine(ScaleBoardLocked());
    return;
  }
  GameManager* gm = manager();
  if (!gm) return;
  // The pack must be selected before the level screen is shown, because that screen presents the
  // selected pack.
  LevelCatalogue::GAME_MODE = dataObject->nameGameMode;
  gm->SelectedGameMode(dataObject->idGameMode);
  if (engine::ScreenManager* screens = engine::ScreenManager::Instance()) screens->Show(kLevelScreenId);
}

engine::Routine PackListItem::ScaleBoardLocked() {
  if (!locked) co_return;
  engine::GameObject& badge = *locked;
  scene().tweens().scaleTo(badge, engine::Vec3{kPulseScale, kPulseScale, 1}, kPulseSeconds);
  // Waits as long as the growing takes, so shrinking starts from full size; the pulse lasts 0.6 s
  // in all.
  co_await wait(kPulseSeconds);
  scene().tweens().scaleTo(badge, engine::Vec3{1, 1, 1}, kPulseSeconds);
}

GameManager* PackScreen::manager() const { return gameManager ? gameManager : GameManager::instance; }

void PackScreen::Show(bool back, bool immediate) {
  GameManager* gm = manager();
  if (gm && packListContainer) {
    // Created here because the handler needs the manager's pack list; it is kept, so later
    // showings only refresh the entries.
    if (!expandableListHandler) {
      expandableListHandler = std::make_unique<engine::ExpandableListHandler<GameModeInfor>>(
          gm->gameModeInfors, entryTemplate, *packListContainer, packScrollRect, expandAnimDuration);
      expandableListHandler->Setup();
    } else {
      expandableListHandler->Refresh();
    }
  }
  if (starAllModeText && gm) starAllModeText->text = gm->TotalStarInAllMode();
  StackedScreen::Show(back, immediate);
}

}  // namespace klotski
