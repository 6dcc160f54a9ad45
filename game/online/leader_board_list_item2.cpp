/*
 * Fills the widgets of one ranking row from 0-based positions, which are displayed as 1-based
 * ranks. Both fill methods go through showMedal first, and a widget left unset in the scene is
 * skipped.
 */
#include "game/online/leader_board_list_item2.hpp"

#include "engine/core/game_object.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/online/leader_board_data_source_mgr.hpp"
#include "game/online/play_fab_auth_service.hpp"

namespace klotski {

void LeaderBoardListItem2::showMedal(std::int32_t position, bool withNumber) {
  if (!NoImage) return;
  // Hidden first, so a row object filled again for a lower rank does not keep its earlier medal:
  // position 2 shows the third medal, position 3 none.
  NoImage->gameObject().setActive(false);
  if (position < 0 || position > 2) return;
  const engine::PicturePtr* medals[] = {&No1, &No2, &No3};
  NoImage->picture = *medals[position];
  if (withNumber && ImgNoTxt) ImgNoTxt->text = std::to_string(position + 1);
  NoImage->gameObject().setActive(true);
}

void LeaderBoardListItem2::SetItemData(const ItemData& data, std::int32_t itemIndex) {
  showMedal(itemIndex, true);
  if (selfImage) {
    const std::string& me = PlayFabAuthService::Instance().playFabId;
    // Without the empty check, a row lacking an id would be highlighted while no player id is
    // known.
    selfImage->setActive(!me.empty() && data.playFabId == me);
  }
  if (mDescText) mDescText->text = std::to_string(itemIndex + 1);
  if (mNameText) mNameText->text = data.mName;
  if (mDescText2) mDescText2->text = data.mDesc;
}

void LeaderBoardListItem2::SetRankData(std::int32_t Position, const std::string& DisplayName, std::int32_t StatValue) {
  // The medal carries its number here too: without it the own row of a top-three player would
  // show a blank medal over its rank.
  showMedal(Position, true);
  if (mDescText) mDescText->text = std::to_string(Position + 1);
  if (mNameText) mNameText->text = DisplayName;
  if (mDescText2) mDescText2->text = std::to_string(StatValue);
}

}  // namespace klotski
