#pragma once
// One level card of the level pages: the level's number and name, its state (locked, completed,
// current), its star slots and a thumbnail of its start position drawn with the block images of
// the generals. A tap starts the level, resumes its saved game or offers to unlock it.
//
//   auto& card = cardRoot.addComponent<klotski::LevelListItem>();   // values set by the scene
//   card.levelText = ...;  card.blockTemplates = {...12...};  card.gridContainers = {...};
//   card.Setup(level);                  // state at once; the thumbnail 0.02 s later
//   button.onClick.add([&] { card.OnEventClicked(); });
//
// Thumbnail anchors: row y, column x of gridContainers is the anchor of a block whose lower-left
// cell is (x, y) (y counted upwards). A block image is placed at its anchor's anchor point and
// spans its width and height in cells (cellSpan of the board), so it scales with the card.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "game/levels/game_mode_id.hpp"
#include "game/levels/grid_container.hpp"
#include "game/levels/level.hpp"

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace klotski {

class GameManager;
struct BlockInfor;

// One thumbnail block image: its rectangle and picture, looked up on first use and kept.
class BlockLevelShow : public engine::Component {
 public:
  engine::RectTransform* rect = nullptr;
  engine::UiImage* image = nullptr;
  engine::RectTransform* GetRect();
  engine::UiImage* GetImage();
};

class LevelListItem : public engine::Component {
 public:
  static constexpr int kTemplateCount = 12;
  static constexpr float kThumbnailDelay = 0.02f;

  // Values set in the scene.
  engine::UiText* levelText = nullptr;
  engine::GameObject* starObj = nullptr;
  engine::GameObject* completeObj = nullptr;
  engine::GameObject* lockedObj = nullptr;
  engine::GameObject* fadeObj = nullptr;
  engine::GameObject* highLightObj = nullptr;
  engine::GameObject* blockContainer = nullptr;
  std::vector<engine::GameObject*> starsLight;  // the parent of each is its slot
  std::vector<GridContainer> gridContainers;    // rows (y) of anchors (x)
  std::array<const engine::Template*, kTemplateCount> blockTemplates{};
  // The board's size in cells along x and y (the anchors' spacing), for the images' extent.
  float columns = 4;
  float rows = 5;
  // Lays out the first k star slots (the scene's arrangement); may be empty.
  std::function<void(int k)> layoutStarSlots;
  GameManager* gameManager = nullptr;  // null: GameManager::instance

  // State.
  bool locked = false;
  bool current = false;
  bool completed = false;
  Level* dataObject = nullptr;
  std::vector<BlockLevelShow*> blockObjsInLevel;
  std::vector<BlockLevelShow*> blockObjsWidth1;
  std::vector<BlockLevelShow*> blockObjsWidth2a, blockObjsWidth2b, blockObjsWidth2c, blockObjsWidth2d,
      blockObjsWidth2e;
  std::vector<BlockLevelShow*> blockObjsHeight2a, blockObjsHeight2b, blockObjsHeight2c, blockObjsHeight2d,
      blockObjsHeight2e;
  BlockLevelShow* blockSpecial = nullptr;
  std::map<HEROID, bool> isHeroUsed;

  void Setup(Level& level);
  void OnEventClicked();
  // The image for a block record (the hand-out below); made visible by the caller.
  BlockLevelShow* GetBlockObj(const BlockInfor& block, bool isMain);
  // Builds the thumbnail now (Setup schedules it kThumbnailDelay seconds ahead).
  void buildThumbnail();
  bool thumbnailPending() const { return thumbnailTask_.pending(); }

 private:
  GameManager* manager() const;
  void setUpState(Level& level);
  std::vector<BlockLevelShow*>& pool(int templateIndex);
  BlockLevelShow* take(int templateIndex);
  engine::TaskHandle thumbnailTask_;
};

}  // namespace klotski
