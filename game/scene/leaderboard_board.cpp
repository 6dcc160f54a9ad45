// The board panel: title, column captions, the recycling list of rows with the loading row at its
// end, the player's own rank at the foot and the close cross, in the wooden look of the dialogs.
#include <cmath>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/kit/localized_text.hpp"
#include "engine/kit/recycling_list.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "game/online/game_leader_board_script.hpp"
#include "game/online/leader_board_list_item2.hpp"
#include "game/online/leader_board_pull_to_load_more_demo_script.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/scene/block_art.hpp"
#include "game/scene/game_scene.hpp"
#include "game/scene/leaderboard_art.hpp"
#include "game/scene/leaderboard_scene.hpp"
#include "game/scene/panel_art.hpp"
#include "game/scene/panel_widgets.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/loading_tips_script.hpp"
#include "game/ui/ui_controller.hpp"

namespace klotski {
namespace {

using namespace panel_widgets;

// Sizes in canvas units.
constexpr Vec2 kPanelSize{960, 1620};
constexpr float kListWidth = 836;
constexpr float kRowHeight = 124;
constexpr float kRowGap = 10;
// Nine rows on view wherever the list stands: the view is nine row steps less one row tall
// (1082), so a row leaving at one edge is a row arriving at the other. With every part of a row
// as tall as the row, a scrolling frame then draws as many things as the last one, and the
// renderer redraws only the list instead of the whole screen.
constexpr float kListHeight = 9 * (kRowHeight + kRowGap) - kRowHeight;
constexpr float kListY = 74;  // the list's centre
constexpr float kLoadingRowHeight = 100;
// Columns of a row, from its left edge.
constexpr float kRankCentre = 80;
constexpr float kNameLeft = 170;
constexpr float kNameWidth = 416;
constexpr float kScoreRight = 28;

GameObject& leftBox(GameObject& parent, const std::string& name, Vec2 size, float x) {
  return box(parent, name, size, {x, 0}, {0, 0.5f}, {0.5f, 0.5f});
}

// The parts of a board row on an object of the row's size: plate, own-row glow, rank, medal with
// its number, name, and the star total with its star.
LeaderBoardListItem2& fillRow(GameObject& row, engine::PicturePtr plate) {
  row.addComponent<engine::UiImage>(kWhite, std::move(plate)).raycastTarget = false;
  auto& item = row.addComponent<LeaderBoardListItem2>();
  GameObject& self = fill(row, "Self");
  self.addComponent<engine::UiImage>(kWhite, ownRowHighlightPicture()).raycastTarget = false;
  self.setActive(false);
  item.selfImage = &self;

  GameObject& rank = leftBox(row, "Rank", {140, kRowHeight}, kRankCentre);
  item.mDescText = &rank.addComponent<engine::UiText>("", 50, palette::kGold);
  // The medal and its number span the row's height (the disc in the middle), as every part does.
  GameObject& medal = leftBox(row, "Medal", {100, kRowHeight}, kRankCentre);
  item.NoImage = &medal.addComponent<engine::UiImage>(kWhite, medalPicture(1));
  item.NoImage->raycastTarget = false;
  GameObject& number = fill(medal, "Number");
  item.ImgNoTxt = &number.addComponent<engine::UiText>("", 34, kInkText);
  medal.setActive(false);
  item.No1 = medalPicture(1);
  item.No2 = medalPicture(2);
  item.No3 = medalPicture(3);

  GameObject& name = box(row, "Name", {kNameWidth, kRowHeight}, {kNameLeft, 0}, {0, 0.5f}, {0, 0.5f});
  item.mNameText = &name.addComponent<engine::UiText>("", 46, palette::kPaper);
  item.mNameText->align = engine::TextAlign::Left;
  // A long name goes on two lines, smaller.
  item.mNameText->wrap = true;
  item.mNameText->shrinkToFit = true;

  GameObject& score = box(row, "Score", {150, kRowHeight}, {-kScoreRight, 0}, {1, 0.5f}, {1, 0.5f});
  item.mDescText2 = &score.addComponent<engine::UiText>("", 46, palette::kGold);
  item.mDescText2->align = engine::TextAlign::Right;
  GameObject& star = box(row, "Star", {52, kRowHeight}, {-kScoreRight - 160, 0}, {1, 0.5f}, {1, 0.5f});
  static const engine::PicturePtr lit = starPicture(true);  // drawn in the middle of its box
  star.addComponent<engine::UiImage>(kWhite, lit).raycastTarget = false;
  return item;
}

engine::Template boardRowTemplate() {
  return engine::Template{"BoardRow", [](GameObject& row) {
                            row.addComponent<engine::RectTransform>().sizeDelta = {kListWidth, kRowHeight};
                            row.addComponent<engine::RecyclingListRow>();
                            fillRow(row, boardRowPicture());
                          }};
}

engine::Template loadingRowTemplate() {
  return engine::Template{"LoadingRow", [](GameObject& row) {
                            row.addComponent<engine::RectTransform>().sizeDelta = {kListWidth, 0};
                            row.addComponent<engine::RecyclingListRow>();
                            auto& tip = row.addComponent<LoadingTipItem>();
                            GameObject& root = fill(row, "Root");
                            tip.mRoot = &root;
                            GameObject& t = box(root, "Text", {360, 70}, {30, 0});
                            tip.mText = &t.addComponent<engine::UiText>("", 40, palette::kPaper);
                            GameObject& arrow = box(root, "Arrow", {46, 46}, {-150, 0});
                            arrow.addComponent<engine::UiImage>(kWhite, pullArrowPicture()).raycastTarget = false;
                            tip.mArrow = &arrow;
                            GameObject& ring = box(root, "Spinner", {56, 56}, {-150, 0});
                            auto& spinner = ring.addComponent<LoadingSpinner>();
                            constexpr int kDots = 8;
                            for (int i = 0; i < kDots; ++i) {
                              const float a = float(i) / float(kDots) * 6.2831853f;
                              GameObject& dot = box(ring, "Dot_" + std::to_string(i), {12, 12},
                                                    {std::sin(a) * 22, std::cos(a) * 22});
                              image(dot, spinnerDotPicture()).raycastTarget = false;
                              spinner.dots.push_back(&dot);
                            }
                            tip.mWaitingIcon = &ring;
                            root.setActive(false);
                          }};
}

}  // namespace

void buildLeaderboardBoard(LeaderboardScene& lb, GameScene& game) {
  engine::Scene& scene = *game.scene;
  UIController* controller = game.ui ? game.ui->controller : nullptr;
  GameObject* layer = scene.findPath("UICanvas/Panels");
  if (!layer || !controller) return;
  GameObject* p = nullptr;
  GameObject& root = dialog(*layer, "GameLeaderBoard", kPanelSize, p);
  auto& board = root.addComponent<GameLeaderBoardScript>();
  board.backdrop = root.findChild("Backdrop");
  board.panel = p;
  engine::localize("txtLeaderboardTitle", text(*p, "Title", {700, 100}, {0, 722}, 66, palette::kGold, ""));

  // Column captions over the list, lined up with the rows' columns.
  const float left = -kListWidth / 2;
  engine::localize("txtLeaderboardRank",
                   text(*p, "RankCaption", {140, 56}, {left + kRankCentre, 640}, 36, palette::kPaper, ""));
  engine::localize("txtLeaderboardName", text(*p, "NameCaption", {kNameWidth, 56}, {left + kNameLeft + kNameWidth / 2, 640},
                                              36, palette::kPaper, "", false, engine::TextAlign::Left));
  engine::localize("txtLeaderboardStars", text(*p, "StarsCaption", {150, 56}, {kListWidth / 2 - kScoreRight - 75, 640}, 36,
                                               palette::kPaper, "", false, engine::TextAlign::Right));

  // The list: a clipped view that takes the drags, its content, and the rows of the two templates.
  GameObject& view = box(*p, "List", {kListWidth, kListHeight}, {0, kListY});
  view.addComponent<engine::UiImage>(kBoardListGround);
  view.addComponent<engine::RectMask>();
  GameObject& content = view.addChild("Content");
  content.addComponent<engine::RectTransform>();
  auto& scroll = view.addComponent<engine::ScrollRect>();
  scroll.content = content.getComponent<engine::RectTransform>();
  auto& list = view.addComponent<engine::RecyclingList>();
  auto& pull = view.addComponent<LeaderBoardPullToLoadMoreDemoScript>();
  list.AddTemplate(pull.itemTemplate, boardRowTemplate(), kRowGap);
  list.AddTemplate(pull.loadingTemplate, loadingRowTemplate());
  pull.mLoopListView = &list;
  pull.mLoadingTipItemHeight = kLoadingRowHeight;
  pull.dataSource = lb.rows;

  // The player's own rank at the foot.
  engine::localize("txtLeaderboardMine", text(*p, "MineCaption", {kListWidth - 40, 56}, {0, kListY - kListHeight / 2 - 44},
                                              36, palette::kPaper, "", false, engine::TextAlign::Left));
  GameObject& mine = box(*p, "MyRank", {kListWidth, kRowHeight}, {0, kListY - kListHeight / 2 - 138});
  LeaderBoardListItem2& myrank = fillRow(mine, ownRankPlatePicture());
  myrank.mDescText->text = "-";
  myrank.mDescText2->text = "-";

  GameObject& closeObject = box(*p, "CloseButton", {96, 96}, {-28, -28}, {1, 1}, {1, 1});
  image(closeObject, closeCrossPicture());
  auto& close = closeObject.addComponent<engine::Button>();
  board.myrank = &myrank;
  board.list = &pull;
  board.closeButton = &closeObject;
  onClick(&close, [&board] { board.OnCloseButtonPressed(); });
  root.setActive(false);

  controller->gameLeaderBoard = &board;
  controller->SetBackKeyAction(board.screenName, [&board] { board.Hide(); });
  if (lb.host) {
    lb.host->setMyRankData = [&board](std::int32_t position, const std::string& name, std::int32_t value) {
      board.SetMyRankData(position, name, value);
    };
    lb.host->showBoardData = [&board] { board.ShowBoardData(); };
  }
  lb.board = &board;
  lb.pull = &pull;
  lb.list = &list;
  lb.myRank = &myrank;
  lb.boardClose = &close;
}

}  // namespace klotski
