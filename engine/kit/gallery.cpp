/*
 * Builds a sample scene of interface pieces and returns its root object. Small helpers make
 * pictures drawn in code for whatever size they are given, and others make nodes, labels, buttons
 * and fields. The section builders combine these, and buildGallery places the sections at fixed
 * coordinates. Texts, contents and ids are in place before the field, list or popup that needs
 * them is filled or shown. The callbacks left behind fill the list rows and the page counter when
 * the list or the pager calls them.
 */
#include "engine/kit/gallery.hpp"

#include <string>

#include "engine/kit/hand_pointer.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/kit/recycling_list.hpp"
#include "engine/kit/toast.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/picture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/grid_layout_group.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/scroll_snap_rect.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"

namespace engine {

namespace {

PicturePtr panelPicture(Color top, Color bottom, float radius) {
  return Picture::make([=](Painter& p, int w, int h) {
    // The radius is a percentage of the height, so corners keep their proportion at any size: 20
    // on a field 110 high gives 22.
    p.gradientRect(RectF{0, 0, float(w), float(h)}, radius * float(h) / 100.0f, top, bottom);
  });
}

PicturePtr buttonPicture(Color face) {
  return Picture::make([face](Painter& p, int w, int h) {
    const float r = float(h) * 0.3f;
    // The darker shape goes first and reaches the full height, while the face stops at 0.9 of it,
    // so a strip a tenth of the height shows as the button's edge.
    p.roundedRect(RectF{0, float(h) * 0.06f, float(w), float(h) * 0.94f}, r, face.scaled(0.6f));
    p.gradientRect(RectF{0, 0, float(w), float(h) * 0.9f}, r, face.scaled(1.15f), face);
  });
}

PicturePtr switchPicture(bool on) {
  return Picture::make([on](Painter& p, int w, int h) {
    const float H = float(h), W = float(w);
    p.roundedRect(RectF{0, 0, W, H}, H * 0.5f, on ? Color::rgb(0x3cb371) : Color::rgb(0x8a8f98));
    // The knob's centre sits half a height in from either end. At 180 by 90 that is x = 135 when
    // on and 45 when off, and the radius of 36 leaves a margin of 9.
    p.circle(on ? W - H * 0.5f : H * 0.5f, H * 0.5f, H * 0.4f, Color::rgb(0xffffff));
  });
}

PicturePtr starPicture(bool lit) {
  return Picture::make([lit](Painter& p, int w, int h) {
    // Sized by the shorter side, so the star keeps its shape and fits in a picture that is not
    // square.
    const float s = float(std::min(w, h));
    p.star(float(w) * 0.5f, float(h) * 0.53f, s * 0.48f, s * 0.2f, lit ? Color::rgb(0xffc83d) : Color::rgb(0x5a5a5a));
  });
}

PicturePtr handPicture() {
  return Picture::make([](Painter& p, int w, int h) {
    const float W = float(w), H = float(h);
    const Color skin = Color::rgb(0xffe0bd), edge = Color::rgb(0x8b5a2b);
    // Each part is an edge-coloured shape with a smaller skin-coloured one on top, which leaves an
    // outline. The palm comes after the finger because it has to cover the finger's lower end.
    p.roundedRect(RectF{W * 0.36f, 0, W * 0.28f, H * 0.62f}, W * 0.1f, edge);
    p.roundedRect(RectF{W * 0.39f, H * 0.02f, W * 0.22f, H * 0.6f}, W * 0.08f, skin);
    p.roundedRect(RectF{W * 0.18f, H * 0.42f, W * 0.66f, H * 0.56f}, W * 0.2f, edge);
    p.roundedRect(RectF{W * 0.2f, H * 0.44f, W * 0.62f, H * 0.52f}, W * 0.18f, skin);
  });
}

// The position is an offset from the anchor with y pointing up, so children anchored at {0, 1} use
// negative y to move down from the parent's top.
GameObject& node(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos) {
  GameObject& o = parent.addChild(name);
  o.addComponent<RectTransform>().setFixed(anchor, pivot, size, pos);
  return o;
}

UiText& label(GameObject& parent, const std::string& text, float size, Color color = Color::rgb(0xffffff),
              TextAlign align = TextAlign::Center) {
  GameObject& o = parent.addChild("Label");
  // The label fills its parent, so the parent's size and the alignment decide where the text
  // lands.
  o.addComponent<RectTransform>().stretch();
  UiText& t = o.addComponent<UiText>(text, size, color);
  t.align = align;
  return t;
}

void heading(GameObject& root, const std::string& text, float y) {
  GameObject& h = node(root, "Heading", {0, 1}, {0, 1}, {1000, 50}, {40, y});
  label(h, text, 34, Color::rgb(0xb8e0d8), TextAlign::Left);
}

Button& button(GameObject& parent, const std::string& name, const std::string& text, Vec2 pos, Color face) {
  GameObject& o = node(parent, name, {0, 1}, {0, 1}, {300, 120}, pos);
  o.addComponent<UiImage>(Color::rgb(0xffffff), buttonPicture(face));
  label(o, text, 48);
  return o.addComponent<Button>();
}

Toggle& toggle(GameObject& parent, const std::string& name, Vec2 pos, bool on) {
  GameObject& o = node(parent, name, {0, 1}, {0, 1}, {180, 90}, pos);
  auto& img = o.addComponent<UiImage>(Color::rgb(0xffffff), switchPicture(on));
  auto& t = o.addComponent<Toggle>();
  // The image and both pictures are handed over before setIsOn, so the toggle has them when its
  // state is set.
  t.switchImage = &img;
  t.onPicture = switchPicture(true);
  t.offPicture = switchPicture(false);
  t.setIsOn(on, false);
  return t;
}

InputField& field(GameObject& parent, const std::string& name, Vec2 pos, const std::string& hint) {
  GameObject& o = node(parent, name, {0, 1}, {0, 1}, {480, 110}, pos);
  o.addComponent<UiImage>(Color::rgb(0xffffff), panelPicture(Color::rgb(0xfdfdfd), Color::rgb(0xe4e7eb), 20));
  auto& f = o.addComponent<InputField>();
  GameObject& textObj = o.addChild("Text");
  // The text and the hint get the same insets, so typed text starts where the hint did. The field
  // only points at these two components; they belong to the child objects.
  textObj.addComponent<RectTransform>().stretch(24, 24, 0, 0);
  f.textComponent = &textObj.addComponent<UiText>("", 44, Color::rgb(0x202020));
  f.textComponent->align = TextAlign::Left;
  GameObject& hintObj = o.addChild("Placeholder");
  hintObj.addComponent<RectTransform>().stretch(24, 24, 0, 0);
  f.placeholder = &hintObj.addComponent<UiText>(hint, 40, Color::rgb(0x9098a0));
  f.placeholder->align = TextAlign::Left;
  f.characterLimit = 12;
  f.setText("");
  return f;
}

// A see-through, clipped scroll view with an empty content object.
GameObject& maskedScrollView(GameObject& root, const char* name, Vec2 size, Vec2 position) {
  GameObject& view = node(root, name, {0, 1}, {0, 1}, size, position);
  view.addComponent<UiImage>(Color{0, 0, 0, 90});
  view.addComponent<RectMask>();
  // The name matters: pagedView finds this child by it and dereferences the result directly.
  GameObject& content = view.addChild("Content");
  content.addComponent<RectTransform>();
  view.addComponent<ScrollRect>().content = content.getComponent<RectTransform>();
  return view;
}

void leaderboardList(Scene&, GameObject& root) {
  GameObject& view = maskedScrollView(root, "List", {520, 640}, {40, -640});
  auto& list = view.addComponent<RecyclingList>();
  // The row is described in two parts: the template builds its fixed objects, and the callback
  // given to Initialize fills in the texts for an index. The template must be registered under
  // "row" first, as CreateRow asks for that name.
  list.AddTemplate("row",
                   Template{"Row",
                            [](GameObject& row) {
                              row.addComponent<RectTransform>().sizeDelta = {0, 96};
                              row.addComponent<UiImage>(Color::rgb(0xffffff),
                                                        panelPicture(Color::rgb(0x2f5d62), Color::rgb(0x24474b), 14));
                              GameObject& rank = row.addChild("Rank");
                              rank.addComponent<RectTransform>(Vec2{0, 0}, Vec2{0, 1}, Vec2{0, 0.5f}, Vec2{110, 0});
                              rank.addComponent<UiText>("", 40, Color::rgb(0xffc83d));
                              GameObject& name = row.addChild("Name");
                              // Insets of 120 and 150 keep the name off the side columns; a row
                              // 520 wide leaves it 250.
                              name.addComponent<RectTransform>().stretch(120, 150, 0, 0);
                              auto& n = name.addComponent<UiText>("", 38);
                              n.align = TextAlign::Left;
                              GameObject& score = row.addChild("Score");
                              score.addComponent<RectTransform>(Vec2{1, 0}, Vec2{1, 1}, Vec2{1, 0.5f}, Vec2{140, 0})
                                  .setAnchoredPosition({-16, 0});
                              auto& s = score.addComponent<UiText>("", 38, Color::rgb(0xd0f0e8));
                              s.align = TextAlign::Right;
                            }},
                   8);
  list.Initialize(10000, [](RecyclingList& l, int i) -> RecyclingListRow* {
    RecyclingListRow* row = l.CreateRow("row");
    if (!row) return nullptr;
    GameObject& o = row->gameObject();
    // All three texts are set on each call, since a recycled row may still show another entry. The
    // child names must match those in the template because the lookups are dereferenced directly.
    o.findChild("Rank")->getComponent<UiText>()->text = std::to_string(i + 1);
    o.findChild("Name")->getComponent<UiText>()->text = "玩家" + std::to_string(1000 + i);
    // The remainder keeps the score between 1 and 2934: index 0 gives 2934, index 2933 gives 1,
    // and index 2934 starts again at 2934.
    o.findChild("Score")->getComponent<UiText>()->text = std::to_string(2934 - (i % 2934)) + "★";
    return row;
  });
}

void pagedView(GameObject& root) {
  GameObject& view = maskedScrollView(root, "Pages", {440, 640}, {600, -640});
  GameObject& content = *view.findChild("Content");
  auto& pages = view.addComponent<ScrollSnapRect>();
  pages.Initialized(3);
  const Color faces[] = {Color::rgb(0x8e5a2e), Color::rgb(0x5e7f3a), Color::rgb(0x3a5f8f)};
  for (int p = 0; p < 3; ++p) {
    GameObject& page = content.addChild("PageObject" + std::to_string(p));
    page.addComponent<RectTransform>();
    GameObject& card = page.addChild("Card");
    // The larger last inset keeps the card clear of the page counter, which takes up 10 to 70
    // above the view's bottom edge.
    card.addComponent<RectTransform>().stretch(20, 20, 20, 80);
    card.addComponent<UiImage>(Color::rgb(0xffffff), panelPicture(faces[p].scaled(1.2f), faces[p], 8));
    label(card, "第 " + std::to_string(p + 1) + " 页", 56);
    pages.AddParent(page, p);
  }
  // The counter hangs on the view and not on the content, so it stays put while the pages scroll.
  GameObject& dots = node(view, "PageText", {0.5f, 0}, {0.5f, 0}, {300, 60}, {0, 10});
  UiText& text = label(dots, "1/3", 36);
  // The callback holds a reference to the label, so the label has to live as long as the pager may
  // call it. Pages count from zero: page 0 shows 1/3.
  pages.AddAction([&text](int page) { text.text = std::to_string(page + 1) + "/3"; });
}

void grid(GameObject& root) {
  GameObject& holder = node(root, "GridGroup", {0, 1}, {0, 1}, {1000, 280}, {40, -1360});
  auto& group = holder.addComponent<CanvasGroup>();
  group.setAlpha(0.85f);
  auto& g = holder.addComponent<GridLayoutGroup>();
  // The sizes fill the holder: three columns take 3 * 310 + 2 * 35 = 1000, its full width, and two
  // rows take 2 * 130 + 15 = 275 of its 280.
  g.cellSize = {310, 130};
  g.spacing = {35, 15};
  g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g.constraintCount = 3;
  for (int i = 0; i < 6; ++i) {
    GameObject& cell = holder.addChild("Cell" + std::to_string(i));
    cell.addComponent<RectTransform>();
    cell.addComponent<UiImage>(Color::rgb(0xffffff), panelPicture(Color::rgb(0xd9a066), Color::rgb(0xa86b32), 18));
    GameObject& t = cell.addChild("Text");
    // The text keeps to the upper 55% of the cell. The 58.5 units below hold the stars, which end
    // at 8 + 50 = 58.
    t.addComponent<RectTransform>(Vec2{0, 0.45f}, Vec2{1, 1}, Vec2{0.5f, 0.5f}, Vec2{0, 0});
    t.addComponent<UiText>(std::to_string(i + 1) + ". 横刀立马", 34, Color::rgb(0x3b2410));
    for (int s = 0; s < 3; ++s) {
      GameObject& star = cell.addChild("Star");
      star.addComponent<RectTransform>().setFixed({0.5f, 0}, {0.5f, 0}, {50, 50}, {float(s - 1) * 56, 8});
      // Cells light one, two and three stars in turn: i = 0 lights one, i = 2 all three, and i = 3
      // one again.
      star.addComponent<UiImage>(Color::rgb(0xffffff), starPicture(s <= i % 3)).raycastTarget = false;
    }
  }
  // Called after the loop so that all six cells exist when they are arranged.
  g.layout();
}

class ResultPopup : public Popup {
 public:
  UiText* moves = nullptr;
  void OnShowing(const PopupValues& v) override {
    // The values are read by position: Show("win", {42, 40}) gives 42 moves and a best of 40. The
    // text is set before the base class handles the showing.
    if (moves) moves->text = "步数:" + std::to_string(v.getInt(0)) + "  最佳:" + std::to_string(v.getInt(1));
    Popup::OnShowing(v);
  }
};

}  // namespace

GameObject& buildGallery(Scene& scene) {
  GameObject& root = scene.createObject("Gallery");
  root.addComponent<Canvas>();
  root.addComponent<UiImage>(Color::rgb(0xffffff), panelPicture(Color::rgb(0x1d3b40), Color::rgb(0x0f2326), 0))
      .raycastTarget = false;

  GameObject& title = node(root, "Title", {0.5f, 1}, {0.5f, 1}, {1000, 110}, {0, -30});
  label(title, "界面组件 · Widgets", 72, Color::rgb(0xffffff)).outline = 2;

  // Rows are placed by hand, so a change of height means moving what lies below. This heading ends
  // at -200, the buttons run from -210 to -330, and the next heading starts at -360.
  heading(root, "按钮与开关 Buttons and switches", -150);
  Button& ok = button(root, "OK", "确定", {40, -210}, Color::rgb(0xe07b24));
  Button& off = button(root, "Disabled", "禁用", {370, -210}, Color::rgb(0xe07b24));
  off.setInteractable(false);
  // The switches are 90 high beside buttons of 120, so starting 15 lower puts both on the same
  // centre line, -270.
  toggle(root, "MusicOn", {660, -225}, true);
  toggle(root, "SoundOff", {860, -225}, false);

  heading(root, "输入框 Text fields", -360);
  InputField& name = field(root, "Name", {40, -420}, "请输入游戏昵称");
  name.setText("华容道玩家");
  field(root, "Empty", {560, -420}, "请输入游戏昵称");

  heading(root, "排行榜 10,000 行 · 翻页", -580);
  // The list spans x from 40 to 560 and the pages from 600 to 1040. Both end at -1280, just above
  // the grid's heading.
  leaderboardList(scene, root);
  pagedView(root);
  heading(root, "网格 Grid · 画布组 Canvas group", -1300);
  grid(root);

  // The popup layer.
  GameObject& popups = root.addChild("Popups");
  popups.addComponent<RectTransform>().stretch();
  GameObject& win = node(popups, "Win", {1, 0}, {1, 0}, {440, 240}, {-40, 30});
  win.addComponent<UiImage>(Color::rgb(0xffffff), panelPicture(Color::rgb(0xfff4dc), Color::rgb(0xf0d9a8), 20));
  auto& popup = win.addComponent<ResultPopup>();
  // This id is the name given to Show below, so the two must stay equal.
  popup.id = "win";
  GameObject& wt = node(win, "Title", {0.5f, 1}, {0.5f, 1}, {440, 70}, {0, -12});
  label(wt, "过关", 52, Color::rgb(0x7a3e00));
  GameObject& wm = node(win, "Moves", {0.5f, 0.5f}, {0.5f, 0.5f}, {440, 60}, {0, -10});
  // Set before Show, because OnShowing skips the text while moves is null.
  popup.moves = &label(wm, "", 38, Color::rgb(0x4a2a00));
  for (int s = 0; s < 3; ++s) {
    GameObject& star = node(win, "Star", {0.5f, 0}, {0.5f, 0}, {64, 64}, {float(s - 1) * 76, 14});
    star.addComponent<UiImage>(Color::rgb(0xffffff), starPicture(s < 2));
  }
  auto& manager = popups.addComponent<PopupManager>();
  manager.Show("win", {42, 40});

  // The toast and a hand showing a swipe over the pages.
  GameObject& toastObj = root.addChild("Toast");
  auto& toast = toastObj.addComponent<Toast>();
  toast.Show("提示：已到最后", 3600);
  // The box is not made here but looked up after Show, and it is moved to the lower left only if
  // it is found.
  if (GameObject* box = toastObj.findChild("Box")) {
    auto* rt = box->getComponent<RectTransform>();
    rt->setFixed({0, 0}, {0, 0}, {500, 110}, {40, 120});
  }
  GameObject& hand = root.addChild("Hand");
  // The pivot is the middle of the top edge, where the drawn fingertip is, so the fingertip
  // follows the path given to StartMove.
  hand.addComponent<RectTransform>().setFixed({0, 0}, {0.5f, 1}, {130, 170});
  // The hand passes over the pages, so it must not catch pointer input meant for them.
  hand.addComponent<UiImage>(Color::rgb(0xffffff), handPicture()).raycastTarget = false;
  hand.addComponent<HandPointer>().StartMove({960, 1000, 0}, {720, 1000, 0});
  (void)ok;
  return root;
}

}  // namespace engine
