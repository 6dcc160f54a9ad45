#pragma once
// One row of the board: the medal for ranks 1 to 3, the highlight of the player's own row, the
// rank, the display name and the total stars. The board's list fills its rows with
// SetItemData; the board panel's own-rank row at the foot is filled with SetRankData.
//
//   auto& item = row.addComponent<klotski::LeaderBoardListItem2>();   // parts set in the scene
//   item.No1 = goldMedal;  item.NoImage = &medal;  item.mNameText = &name;  ...
//   item.SetItemData(*rows.GetItemDataByIndex(0), 0);                  // gold medal, "1"
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/render/picture.hpp"

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace klotski {

struct ItemData;

class LeaderBoardListItem2 : public engine::Component {
 public:
  // Values set in the scene: the medal pictures of ranks 1 to 3, the medal slot and its text,
  // the own-row highlight, and the rank, name and score texts.
  engine::PicturePtr No1, No2, No3;
  engine::UiImage* NoImage = nullptr;
  engine::UiText* ImgNoTxt = nullptr;
  engine::GameObject* selfImage = nullptr;
  engine::UiText* mDescText = nullptr;
  engine::UiText* mNameText = nullptr;
  engine::UiText* mDescText2 = nullptr;

  // Row itemIndex of the list: a medal with "1", "2", "3" for the first three, the highlight when
  // the row is the run's player's (the player id of this run's login).
  void SetItemData(const ItemData& data, std::int32_t itemIndex);
  // The player's own rank: a medal for positions 0 to 2 (with its number), the rank, name and
  // score; the highlight is left as it is.
  void SetRankData(std::int32_t Position, const std::string& DisplayName, std::int32_t StatValue);

 private:
  // The medal of a 0-based position, or none past the third.
  void showMedal(std::int32_t position, bool withNumber);
};

}  // namespace klotski
