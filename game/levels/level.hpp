#pragma once
// One level of the catalogue: its text, its parsed blocks (on demand) and its stored progress.
#include <cstdint>
#include <string>

#include "engine/core/settings_store.hpp"
#include "game/levels/block_infor.hpp"
#include "game/levels/game_mode_id.hpp"
#include "game/levels/hint_container.hpp"

namespace klotski {

class Level {
 public:
  std::int32_t levelStage = 0;      // 1-based number within the pack
  std::int32_t levelShowStage = 0;  // 1-based running number over all packs, shown to the player
  GAME_MODE_ID gameMode = GAME_MODE_ID::CLASSIC;
  std::int32_t valueAddTotalStar = 0;  // stars the last SaveStar added to the pack's total
  std::string data;                    // the level text
  std::string dataError;               // why the text could not be read (empty: it was)
  LevelData levelData;                 // empty until LoadBlock
  HintContainer hintContainer;
  // Where the progress keys live; set by the catalogue. Without one, reads answer the defaults
  // and writes are dropped.
  engine::SettingsStore* settings = nullptr;

  // Parses `data` once. A text that cannot be used is reported in the error log with the pack
  // and level number and leaves the block list empty (the level cannot be played); it is not
  // parsed again.
  void LoadBlock();

  std::int32_t GetStar() const;
  void SaveStar(std::int32_t starEarn);
  std::int32_t LoadBestMove() const;
  void SaveBestMove(std::int32_t bestMove);
  std::int32_t GetUnlock() const;
  void SetUnlock();

  // The title and minimum of the first block record ("" and 0 when there are no blocks).
  const std::string& title() const;
  std::int32_t mini() const;

 private:
  bool loadFailed_ = false;
};

}  // namespace klotski
