#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/kit/input_gate.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/grid_layout_group.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/scroll_snap_rect.hpp"
#include "engine/widgets/ui_text.hpp"
#include "tests/engine/widgets/widget_fixture.hpp"

namespace engine {
namespace {

using testing::WidgetScene;

::testing::AssertionResult rectNear(RectF got, RectF want, float tol = 0.01f) {
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.w - want.w) <= tol &&
      std::fabs(got.h - want.h) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got {" << got.x << ", " << got.y << ", " << got.w << ", " << got.h
                                       << "} want {" << want.x << ", " << want.y << ", " << want.w << ", " << want.h << "}";
}

TEST(CanvasScaling, MatchesWidthOrHeightOfTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale, width, height;
  } cases[] = {
      {1080, 1920, 1, 1, 1080, 1920},     // the reference screen either way
      {1080, 1920, 0, 1, 1080, 1920},
      {1080, 2400, 1, 1.25f, 864, 1920},  // a tall phone matched by height
      {1080, 2400, 0, 1, 1080, 2400},     // ... and by width
      {1536, 2048, 1, 1.0667f, 1440, 1920},  // a tablet
      {540, 960, 1, 0.5f, 1080, 1920},
  };
  for (const auto& c : cases) {
    Scene scene;
    Canvas& canvas = scene.createObject("C").addComponent<Canvas>();
    canvas.setScreenSize(c.w, c.h);
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-3) << c.w << "x" << c.h << " match " << c.match;
    EXPECT_NEAR(canvas.size().x, c.width, 0.5f);
    EXPECT_NEAR(canvas.size().y, c.height, 0.5f);
    // Screen and canvas points convert both ways, y flipped.
    Vec2 p = canvas.screenToCanvas(10, 20);
    float sx, sy;
    canvas.canvasToScreen(p.x, p.y, sx, sy);
    EXPECT_NEAR(sx, 10, 1e-3);
    EXPECT_NEAR(sy, 20, 1e-3);
  }
}

TEST(RectLayout, AnchorsPivotSizeAndPositionPlaceTheRectangle) {
  WidgetScene ui;
  GameObject& panel = ui.root().addChild("Panel");
  auto& prt = panel.addComponent<RectTransform>();
  prt.stretch(40, 60, 100, 20);  // 980 × 1800, lower left at (40, 20)
  EXPECT_TRUE(rectNear(prt.canvasRect(), RectF{40, 20, 980, 1800}));

  struct Case {
    const char* what;
    Vec2 aMin, aMax, pivot, size, pos;
    RectF want;  // canvas units
  } cases[] = {
      {"centred fixed", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {430, 870, 200, 100}},
      {"top left corner", {0, 1}, {0, 1}, {0, 1}, {200, 100}, {10, -10}, {50, 1710, 200, 100}},
      {"bottom right pivot", {1, 0}, {1, 0}, {1, 0}, {200, 100}, {0, 0}, {820, 20, 200, 100}},
      {"stretched along the top", {0, 1}, {1, 1}, {0.5f, 1}, {-20, 120}, {0, 0}, {50, 1700, 960, 120}},
      {"stretched both ways with a shift", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {5, -5}, {45, 15, 980, 1800}},
  };
  for (const auto& c : cases) {
    GameObject& o = panel.addChild(c.what);
    auto& rt = o.addComponent<RectTransform>(c.aMin, c.aMax, c.pivot, c.size);
    rt.setAnchoredPosition(c.pos);
    EXPECT_TRUE(rectNear(rt.canvasRect(), c.want)) << c.what;
  }

  // Scale works around the pivot and carries to the children.
  GameObject& scaled = panel.addChild("Scaled");
  auto& srt = scaled.addComponent<RectTransform>();
  srt.setFixed({0.5f, 0.5f}, {0, 0}, {100, 100});
  scaled.setLocalScale(2);
  EXPECT_TRUE(rectNear(srt.canvasRect(), RectF{530, 920, 200, 200}));
  GameObject& inner = scaled.addChild("Inner");
  auto& irt = inner.addComponent<RectTransform>();
  irt.stretch(10, 10, 10, 10);
  EXPECT_TRUE(rectNear(irt.canvasRect(), RectF{550, 940, 160, 160}));
  // setSize keeps the anchors and changes the size delta.
  GameObject& strip = panel.addChild("Strip");
  auto& strt = strip.addComponent<RectTransform>(Vec2{0, 1}, Vec2{1, 1}, Vec2{0.5f, 1}, Vec2{0, 50});
  strt.setSize({500, 80});
  EXPECT_NEAR(strt.sizeDelta.x, 500 - 980, 1e-3);
  EXPECT_TRUE(rectNear(strt.rect(), RectF{-250, -80, 500, 80}));
}

class ButtonTest : public ::testing::Test {
 protected:
  WidgetScene ui;
  GameObject& group = [this]() -> GameObject& {
    GameObject& g = ui.root().addChild("Group");
    g.addComponent<RectTransform>().stretch();
    return g;
  }();
  GameObject& obj = ui.box(group, "Button", {0.5f, 0.5f}, {300, 120});
  Button& button = obj.addComponent<Button>();
  int clicks = 0;
  void SetUp() override { button.onClick.add([this] { ++clicks; }); }
};

TEST_F(ButtonTest, ClicksOnlyWhenInteractableAndReleasedOverIt) {
  ui.tap(540, 960);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.input.pressedObject(0), nullptr);

  // Released beside the button: no click (the press was cancelled by leaving).
  ui.down(540, 960);
  ui.clock.frames(1);
  EXPECT_TRUE(button.isPressed());
  ui.up(540, 600);
  ui.clock.frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.isPressed());

  // Not interactable: the tap is swallowed and the look is the disabled one.
  button.setInteractable(false);
  ui.tap(540, 960);
  EXPECT_EQ(clicks, 1);
  ui.clock.frames(1);
  EXPECT_EQ(obj.getComponent<UiImage>()->tint, button.disabledColor);
  button.press();
  EXPECT_EQ(clicks, 1);

  // A canvas group above that is not interactable does the same.
  button.setInteractable(true);
  auto& cg = group.addComponent<CanvasGroup>();
  cg.interactable = false;
  ui.tap(540, 960);
  EXPECT_EQ(clicks, 1);
  ui.clock.frames(1);
  EXPECT_EQ(obj.getComponent<UiImage>()->tint, button.disabledColor);
  cg.interactable = true;
  ui.tap(540, 960);
  EXPECT_EQ(clicks, 2);
  ui.clock.frames(1);
  EXPECT_EQ(obj.getComponent<UiImage>()->tint, button.normalColor);
}

TEST_F(ButtonTest, TheGateAdmitsOneOfTwoTapsWithinAQuarterSecond) {
  int admitted = 0;
  button.onClick.add([this, &admitted] {
    if (InputGate::of(ui.scene).canInput(0.25f, true)) ++admitted;
  });
  ui.tap(540, 960);           // 2 frames
  ui.tap(540, 960);           // 0.033 s later
  EXPECT_EQ(clicks, 2);       // the button clicked twice ...
  EXPECT_EQ(admitted, 1);     // ... the handler acted once
  ui.clock.advance(0.25);
  ui.tap(540, 960);
  EXPECT_EQ(admitted, 2);
  // Touch disabled: nothing is admitted until it is enabled again, however long it waits.
  InputGate::of(ui.scene).disableTouch();
  ui.clock.advance(1);
  ui.tap(540, 960);
  EXPECT_EQ(admitted, 2);
  InputGate::of(ui.scene).enableTouch();
  ui.tap(540, 960);
  EXPECT_EQ(admitted, 3);
}

TEST(CanvasGroupTest, OpacityMultipliesAndRaycastBlockingCascades) {
  WidgetScene ui;
  GameObject& back = ui.box(ui.root(), "Back", {0.5f, 0.5f}, {600, 600});
  GameObject& panel = ui.root().addChild("Panel");
  panel.addComponent<RectTransform>().stretch();
  auto& group = panel.addComponent<CanvasGroup>();
  GameObject& inner = panel.addChild("Inner");
  inner.addComponent<RectTransform>().stretch();
  GameObject& front = ui.box(inner, "Front", {0.5f, 0.5f}, {300, 300});
  float sx, sy;
  ui.screen(540, 960, sx, sy);

  group.setAlpha(0.5f);
  inner.setOpacity(0.5f);
  EXPECT_FLOAT_EQ(front.worldOpacity(), 0.25f);
  EXPECT_EQ(ui.canvas.elementAt(sx, sy), &front);
  std::vector<GameObject*> all;
  ui.canvas.elementsAt(sx, sy, all);
  EXPECT_EQ(all, (std::vector<GameObject*>{&front, &back}));

  group.blocksRaycasts = false;  // the whole subtree lets the pointer through
  EXPECT_EQ(ui.canvas.elementAt(sx, sy), &back);
  back.getComponent<UiImage>()->raycastTarget = false;
  EXPECT_EQ(ui.canvas.elementAt(sx, sy), nullptr);
  // Nothing under the point: the router gets no interface element, so the field would get it.
  EXPECT_EQ(ui.input.interfaceElementsAt(sx, sy), 0);
  group.blocksRaycasts = true;
  EXPECT_EQ(ui.input.interfaceElementsAt(sx, sy), 1);
  // An inactive element takes no raycasts.
  front.setActive(false);
  EXPECT_EQ(ui.canvas.elementAt(sx, sy), nullptr);
}

// A vertical scroll view 1000 high over a content of 20 rows of 100 (2000 high).
class ScrollTest : public ::testing::Test {
 protected:
  WidgetScene ui;
  GameObject& view = ui.box(ui.root(), "View", {0.5f, 0.5f}, {800, 1000});
  GameObject& contentObj = [this]() -> GameObject& {
    view.addComponent<RectMask>();
    GameObject& c = view.addChild("Content");
    c.addComponent<RectTransform>(Vec2{0, 1}, Vec2{1, 1}, Vec2{0.5f, 1}, Vec2{0, 2000});
    return c;
  }();
  ScrollRect& scroll = [this]() -> ScrollRect& {
    auto& s = view.addComponent<ScrollRect>();
    s.content = contentObj.getComponent<RectTransform>();
    return s;
  }();
  std::vector<Vec2> changes;
  void SetUp() override { scroll.onValueChanged.add([this](Vec2 v) { changes.push_back(v); }); }
  float y() const { return contentObj.localPosition().y; }
};

TEST_F(ScrollTest, DragMovesTheContentWithThePointer) {
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4);  // at the top
  ui.drag({540, 800}, {540, 1100}, 10, false);  // 300 up, held
  EXPECT_TRUE(scroll.dragging());
  // The first 10 pixels only decide that it is a drag.
  EXPECT_NEAR(y(), 300 - 30, 0.5f);
  EXPECT_LT(scroll.verticalNormalizedPosition(), 1);
  EXPECT_FALSE(changes.empty());
  ui.clock.frames(60);  // held still: velocity decays to nothing
  ui.up(540, 1100);
  ui.clock.frames(60);
  EXPECT_NEAR(y(), 270, 1.0f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1 - 270.0f / 1000, 1e-3);
}

TEST_F(ScrollTest, AFlingCoastsAndComesToRestWithinTheContent) {
  ui.drag({540, 700}, {540, 1000}, 5);  // 300 in 5 frames, released while moving
  const float atRelease = y();
  EXPECT_GT(scroll.velocity().y, 1000);
  ui.clock.frames(10);
  EXPECT_GT(y(), atRelease + 50);  // inertia carries it on
  ui.clock.advance(6);
  EXPECT_EQ(scroll.velocity().y, 0);
  const float rest = y();
  ui.clock.frames(10);
  EXPECT_EQ(y(), rest);
  EXPECT_GE(rest, -0.5f);
  EXPECT_LE(rest, 1000.5f);
}

TEST_F(ScrollTest, ElasticEdgesGiveAndSpringBackClampedEdgesHold) {
  // Pulled down past the top: the content follows less than the finger, then springs back.
  ui.drag({540, 1000}, {540, 600}, 10, false);
  const float pulled = y();
  EXPECT_LT(pulled, -50);
  EXPECT_GT(pulled, -390);
  ui.up(540, 600);
  ui.clock.advance(1.5);
  EXPECT_NEAR(y(), 0, 0.5f);

  scroll.movementType = ScrollRect::MovementType::Clamped;
  ui.drag({540, 1000}, {540, 600}, 10);
  EXPECT_NEAR(y(), 0, 0.01f);
  ui.drag({540, 500}, {540, 1450}, 10);  // far past the bottom end
  ui.drag({540, 500}, {540, 1450}, 10);
  ui.clock.advance(2);
  EXPECT_NEAR(y(), 1000, 0.01f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-4);

  // Positions set by value, and a stop.
  scroll.setVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(y(), 500, 0.01f);
  scroll.setVelocity({0, 3000});
  scroll.stopMovement();
  ui.clock.frames(5);
  EXPECT_NEAR(y(), 500, 0.01f);
}

TEST_F(ScrollTest, AButtonInTheListLosesItsClickWhenThePressBecomesADrag) {
  GameObject& row = ui.box(contentObj, "Row", {0.5f, 1}, {800, 100}, {0, -150});
  auto& b = row.addComponent<Button>();
  int clicks = 0;
  b.onClick.add([&] { ++clicks; });
  ui.tap(540, 1310);  // the row: 150 below the view's top (1460)
  EXPECT_EQ(clicks, 1);
  ui.drag({540, 1310}, {540, 1500}, 6);
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(y(), 100);
  // The press keeps going to the scroll view even when the row it began on is hidden.
  ui.clock.advance(3);
  ui.down(540, 1000);
  ui.clock.frames(1);
  ui.move(540, 1100);
  ui.clock.frames(1);
  const float before = y();
  row.setActive(false);
  ui.move(540, 1300);
  ui.clock.frames(1);
  EXPECT_NEAR(y() - before, 200, 1.0f);
  ui.up(540, 1300);
  ui.clock.frames(1);
  EXPECT_FALSE(scroll.dragging());
}

TEST(ScrollScaledTest, AHorizontalViewOnAHalfSizeScreenMovesInCanvasUnits) {
  WidgetScene ui;
  ui.canvas.setScreenSize(540, 960);  // half the reference: one screen pixel is two canvas units
  GameObject& view = ui.box(ui.root(), "View", {0.5f, 0.5f}, {1000, 400});
  GameObject& content = view.addChild("Content");
  content.addComponent<RectTransform>(Vec2{0, 0}, Vec2{0, 1}, Vec2{0, 0.5f}, Vec2{3000, 0});
  auto& scroll = view.addComponent<ScrollRect>();
  scroll.content = content.getComponent<RectTransform>();
  scroll.horizontal = true;
  scroll.vertical = false;
  scroll.inertia = false;
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 0, 1e-4);
  // 40 to the left at first touch (20 pixels), then 300 more.
  ui.drag({800, 960}, {460, 960}, 10);
  EXPECT_NEAR(content.localPosition().x, -340 + 34, 0.5f);  // the first step decides the drag
  EXPECT_EQ(content.localPosition().y, 0);                  // the other axis stays
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 306.0f / 2000, 1e-3);
  scroll.setHorizontalNormalizedPosition(1);
  EXPECT_NEAR(content.localPosition().x, -2000, 0.01f);
}

// Five pages of 1000 in a 1000-wide view.
class PagedTest : public ::testing::Test {
 protected:
  WidgetScene ui;
  GameObject& view = ui.box(ui.root(), "Pages", {0.5f, 0.5f}, {1000, 800});
  ScrollSnapRect& pages = [this]() -> ScrollSnapRect& {
    GameObject& c = view.addChild("Content");
    c.addComponent<RectTransform>();
    auto& s = view.addComponent<ScrollRect>();
    s.content = c.getComponent<RectTransform>();
    auto& p = view.addComponent<ScrollSnapRect>();
    p.fastSwipeThresholdTime = 0.3f;
    p.fastSwipeThresholdDistance = 100;
    return p;
  }();
  std::vector<int> heard;
  void SetUp() override {
    pages.Initialized(5);
    pages.AddAction([this](int p) { heard.push_back(p); });
    pages.AddAction([this](int) { heard.push_back(-100); });  // only the first listener is called
    ui.clock.frames(1);
  }
  float x() const { return pages.scrollRect()->content->anchoredPosition().x; }
};

TEST_F(PagedTest, SlotsSetPageAndAddParent) {
  ASSERT_EQ(pages.dataObjects.size(), 5u);
  EXPECT_EQ(pages.totalPage, 5);
  EXPECT_TRUE(rectNear(pages.dataObjects[2]->getComponent<RectTransform>()->canvasRect(), RectF{2040, 560, 1000, 800}));
  pages.SetPage(3);
  ui.clock.frames(1);
  EXPECT_EQ(pages.currentPage, 3);
  EXPECT_NEAR(x(), -3000, 0.01f);
  EXPECT_TRUE(heard.empty());  // jumps call no listener
  pages.SetPage(9);
  EXPECT_EQ(pages.currentPage, 4);
  pages.SetPage(-2);
  EXPECT_EQ(pages.currentPage, 0);

  GameObject& page = ui.root().addChild("Page object");
  page.addComponent<RectTransform>().setFixed({0, 0}, {0, 0}, {10, 10});
  pages.AddParent(page, 1);
  EXPECT_EQ(page.parent(), pages.dataObjects[1]);
  EXPECT_TRUE(rectNear(page.getComponent<RectTransform>()->canvasRect(), RectF{1040, 560, 1000, 800}));
  // A new set of slots drops the listeners and keeps the page object alive.
  pages.Initialized(2);
  ui.clock.frames(1);
  EXPECT_EQ(pages.dataObjects.size(), 2u);
  EXPECT_FALSE(page.destroyed());
  pages.AddParent(page, 1);
  ui.drag({800, 960}, {300, 960}, 3);
  EXPECT_TRUE(heard.empty());
}

TEST_F(PagedTest, FastSwipeMovesOnePageSlowDragSettlesOnTheNearest) {
  struct Case {
    const char* what;
    int startPage;
    float dx;   // pointer movement (negative: to the left)
    int frames; // duration of the drag at 60 fps
    int want;
  } cases[] = {
      {"fast short swipe left", 1, -150, 6, 2},
      {"fast short swipe right", 1, 150, 6, 0},
      {"slow short drag stays", 1, -300, 40, 1},
      {"slow long drag goes to the nearest", 1, -700, 40, 2},
      {"fast swipe too short stays", 1, -80, 4, 1},
      {"fast swipe past the last page stays on it", 4, -200, 6, 4},
      {"slow drag across two pages", 0, -1900, 60, 2},
  };
  for (const auto& c : cases) {
    pages.SetPage(c.startPage);
    heard.clear();
    ui.clock.frames(1);
    ui.drag({540, 960}, {540 + c.dx, 960}, c.frames);
    EXPECT_EQ(pages.currentPage, c.want) << c.what;
    // The listener hears the page as the settling starts, also when it is the same page.
    EXPECT_EQ(heard, std::vector<int>{c.want}) << c.what;
    ui.clock.advance(1.5);
    EXPECT_NEAR(x(), -1000.0f * float(c.want), 0.01f) << c.what;
    EXPECT_FALSE(pages.settling()) << c.what;
  }
}

class InputFieldTest : public ::testing::Test {
 protected:
  WidgetScene ui;
  GameObject& panel = [this]() -> GameObject& {
    GameObject& p = ui.root().addChild("Panel");
    p.addComponent<RectTransform>().stretch();
    return p;
  }();
  GameObject& fieldObj = ui.box(panel, "Field", {0.5f, 0.5f}, {600, 100});
  InputField& field = fieldObj.addComponent<InputField>();
  UiText& label = fieldObj.addChild("Text").addComponent<UiText>("", 40);
  UiText& hint = fieldObj.addChild("Placeholder").addComponent<UiText>("请输入", 40);
  std::vector<std::string> ended;
  void SetUp() override {
    label.gameObject().addComponent<RectTransform>().stretch();
    hint.gameObject().addComponent<RectTransform>().stretch();
    field.textComponent = &label;
    field.placeholder = &hint;
    field.onEndEdit.add([this](const std::string& s) { ended.push_back(s); });
  }
  TextInput& keys() { return TextInput::of(ui.scene); }
  // A field still focused ends its editing now, while what its listeners write to still exists.
  void TearDown() override { keys().blur(); }
};

TEST_F(InputFieldTest, TapFocusesAndTextEventsEditAtTheCaret) {
  EXPECT_EQ(InputField::firstIn(panel), &field);
  keys().typeText("ignored");  // nothing focused yet
  EXPECT_EQ(field.text(), "");
  ui.tap(540, 960);
  ASSERT_TRUE(field.isFocused());
  keys().setComposition("zhang");  // IME composing: shown, not committed
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(label.text, "zhang");
  EXPECT_FALSE(hint.gameObject().activeSelf());
  keys().typeText("  张三");
  keys().typeText("丰 \n");
  EXPECT_EQ(field.text(), "  张三丰 ");
  EXPECT_EQ(label.text, field.text());
  EXPECT_EQ(label.caretIndex, int(field.text().size()));
  keys().pressKey(TextKey::Backspace);  // the space
  keys().pressKey(TextKey::Backspace);  // a whole character of three bytes
  EXPECT_EQ(field.text(), "  张三");
  keys().pressKey(TextKey::Left);
  keys().typeText("小");
  EXPECT_EQ(field.text(), "  张小三");
  keys().pressKey(TextKey::Home);
  keys().pressKey(TextKey::Delete);
  EXPECT_EQ(field.text(), " 张小三");
  EXPECT_EQ(field.trimmedText(), "张小三");
  keys().pressKey(TextKey::Enter);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{" 张小三"});
  EXPECT_EQ(label.caretIndex, -1);
}

TEST_F(InputFieldTest, LimitTrimAndTapElsewhereEndsEditing) {
  field.characterLimit = 4;
  std::vector<InputField::Refusal> refused;
  field.onRefused.add([&](InputField::Refusal r) { refused.push_back(r); });
  ui.tap(540, 960);
  keys().typeText("一二三四五六");  // does not fit: refused whole
  EXPECT_EQ(field.text(), "");
  keys().typeText("一二三");
  keys().typeText("四五");
  keys().typeText("四");
  EXPECT_EQ(field.text(), "一二三四");
  EXPECT_EQ(refused, (std::vector<InputField::Refusal>{InputField::Refusal::TooLong, InputField::Refusal::TooLong}));
  field.setText("abcdefg");  // a set text is cut to the limit
  EXPECT_EQ(field.text(), "abcd");
  ui.box(panel, "Other", {0.5f, 0.2f}, {200, 100});
  ui.tap(540, 384);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ended.size(), 1u);
  struct Case {
    const char* in;
    const char* want;
  } trims[] = {{"", ""}, {"   ", ""}, {"\t名字\n", "名字"}, {"\xE3\x80\x80名 字\xE3\x80\x80", "名 字"}, {"a", "a"}};
  field.characterLimit = 0;
  for (const auto& t : trims) {
    field.setText(t.in);
    EXPECT_EQ(field.trimmedText(), t.want) << t.in;
  }
  // A hidden field lets go of the keyboard.
  ui.tap(540, 960);
  EXPECT_TRUE(field.isFocused());
  fieldObj.setActive(false);
  EXPECT_EQ(keys().focused(), nullptr);
}

// The limit counts UTF-16 code units, and editing never splits a character: a surrogate pair's
// character goes in whole or not at all and goes out whole.
TEST_F(InputFieldTest, CharactersOutsideTheBasicPlaneCountTwoAndEditAsOne) {
  field.characterLimit = 5;
  ui.tap(540, 960);
  keys().typeText("a😀b");  // 1 + 2 + 1
  EXPECT_EQ(field.room(), 1u);
  keys().typeText("😀");  // needs two
  EXPECT_EQ(field.text(), "a😀b");
  keys().typeText("c");
  EXPECT_EQ(field.room(), 0u);
  keys().pressKey(TextKey::Left);
  keys().pressKey(TextKey::Left);
  EXPECT_EQ(field.caret(), 1u + 4u);  // after the emoji's four bytes
  keys().pressKey(TextKey::Backspace);
  EXPECT_EQ(field.text(), "abc");
  EXPECT_TRUE(utf8::valid(field.text()));
  field.setText("😀😀😀");  // six units: the third does not fit and is not halved
  EXPECT_EQ(field.text(), "😀😀");
}

// What the input layer may hand over that a field must not take: each refused whole, with the
// reason, the text as it was.
TEST_F(InputFieldTest, MalformedTextAndControlCharactersAreRefusedWithTheReason) {
  using R = InputField::Refusal;
  std::vector<R> refused;
  field.onRefused.add([&](R r) { refused.push_back(r); });
  ui.tap(540, 960);
  keys().typeText("名字");
  struct Case {
    std::string in;
    R why;
  } cases[] = {
      {"a\x80", R::InvalidText},              // a stray continuation byte
      {"\xE5\xBC", R::InvalidText},           // a character cut short
      {"\xC0\xAF", R::InvalidText},           // an overlong "/"
      {"\xED\xA0\x80", R::InvalidText},       // a lone surrogate, encoded
      {"\xED\xA0\xBD\xED\xB8\x80", R::InvalidText},  // a surrogate pair encoded as two (CESU-8)
      {"\xF4\x90\x80\x80", R::InvalidText},   // past U+10FFFF
      {"a\tb", R::ControlCharacter},
      {std::string("a\0b", 3), R::ControlCharacter},
      {"\x7F", R::ControlCharacter},
      {"\xC2\x85", R::ControlCharacter},      // a C1 control (next line)
      {"\xE2\x80\xA8", R::ControlCharacter},  // the line separator
  };
  for (const Case& c : cases) {
    refused.clear();
    keys().typeText(c.in);
    EXPECT_EQ(refused, std::vector<R>{c.why}) << c.in.size();
    EXPECT_EQ(field.text(), "名字");
  }
  // A 10 kB paste into a field of 25 is refused, not cut.
  field.characterLimit = 25;
  refused.clear();
  keys().typeText(std::string(10 * 1024, 'x'));
  EXPECT_EQ(refused, std::vector<R>{R::TooLong});
  EXPECT_EQ(field.text(), "名字");
}

TEST_F(InputFieldTest, TheCompositionShowsUnderlinedAndOwnsTheEditingKeysUntilCommitted) {
  ui.tap(540, 960);
  keys().typeText("张");
  keys().setComposition("san");
  EXPECT_EQ(label.text, "张san");
  EXPECT_EQ(label.underlineStart, 3);
  EXPECT_EQ(label.underlineEnd, 6);
  keys().pressKey(TextKey::Backspace);  // the input method's: the text keeps its character
  keys().pressKey(TextKey::Left);
  EXPECT_EQ(field.text(), "张");
  EXPECT_EQ(field.caret(), 3u);
  keys().setComposition("\xC0\xAF");  // a malformed composition is not shown
  EXPECT_EQ(label.text, "张");
  keys().setComposition("sa");
  keys().typeText("三");  // committed: the composition goes
  EXPECT_EQ(field.text(), "张三");
  EXPECT_EQ(label.text, "张三");
  EXPECT_EQ(label.underlineStart, -1);
  keys().pressKey(TextKey::Backspace);
  EXPECT_EQ(field.text(), "张");
  // A read-only field never takes the focus.
  keys().blur();
  field.readOnly = true;
  ui.tap(540, 960);
  EXPECT_FALSE(field.isFocused());
}

TEST_F(InputFieldTest, TypedTextAndKeysComeThroughTheInputRouter) {
  keys();  // the field's text input exists before the first tap, as the scene makes it
  EXPECT_FALSE(ui.input.textInputActive());
  ui.tap(540, 960);
  EXPECT_TRUE(ui.input.textInputActive());  // the platform's keyboard opens with the focus
  ui.input.text("玩家");
  ui.input.text("42");
  ui.clock.frames(1);
  ui.input.key(Key::Backspace);
  ui.clock.frames(1);
  EXPECT_EQ(field.text(), "玩家4");
  ui.input.key(Key::Enter);
  ui.clock.frames(1);
  EXPECT_FALSE(field.isFocused());
  EXPECT_FALSE(ui.input.textInputActive());
  ui.input.text("x");  // nothing focused: typing goes nowhere
  ui.clock.frames(1);
  EXPECT_EQ(field.text(), "玩家4");
  // Within one frame keys, texts and compositions keep their order.
  ui.tap(540, 960);
  ui.input.text("ab");
  ui.input.key(Key::Backspace);
  ui.input.composition("c");
  ui.input.text("c");
  ui.input.key(Key::Home);
  ui.input.text("d");
  ui.clock.frames(1);
  EXPECT_EQ(field.text(), "d玩家4ac");
}

TEST(ToggleTest, ClickFlipsAndSwapsThePicture) {
  WidgetScene ui;
  GameObject& obj = ui.box(ui.root(), "Switch", {0.5f, 0.5f}, {200, 100});
  auto on = Picture::make([](Painter&, int, int) {});
  auto off = Picture::make([](Painter&, int, int) {});
  auto& t = obj.addComponent<Toggle>();
  t.switchImage = obj.getComponent<UiImage>();
  t.onPicture = on;
  t.offPicture = off;
  GameObject& check = obj.addChild("Check");
  t.checkmark = &check;
  std::vector<bool> values;
  t.onValueChanged.add([&](bool v) { values.push_back(v); });
  t.setIsOn(false, false);
  ui.tap(540, 960);
  EXPECT_TRUE(t.isOn());
  EXPECT_EQ(t.switchImage->picture, on);
  EXPECT_TRUE(check.activeSelf());
  ui.tap(540, 960);
  EXPECT_FALSE(t.isOn());
  EXPECT_EQ(t.switchImage->picture, off);
  EXPECT_FALSE(check.activeSelf());
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  t.setInteractable(false);
  ui.tap(540, 960);
  EXPECT_FALSE(t.isOn());
}

TEST(GridLayoutTest, CellsFillRowsOfTheConstraintCount) {
  WidgetScene ui;
  GameObject& page = ui.root().addChild("Page");
  page.addComponent<RectTransform>().setFixed({0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1200});  // top left (40, 1560)
  auto& grid = page.addComponent<GridLayoutGroup>();
  grid.cellSize = {300, 380};
  grid.spacing = {20, 10};
  grid.paddingLeft = 10;
  grid.paddingTop = 5;
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 8; ++i) {
    GameObject& c = page.addChild("Cell" + std::to_string(i));
    c.addComponent<RectTransform>();
    cells.push_back(&c);
  }
  cells[1]->setActive(false);  // inactive children take no cell
  ui.clock.frames(1);
  EXPECT_EQ(grid.columns(), 3);
  EXPECT_EQ(grid.rows(), 3);
  // Cell k (of the active ones) is at column k % 3, row k / 3 from the top left.
  const std::vector<int> active = {0, 2, 3, 4, 5, 6, 7};
  for (std::size_t k = 0; k < active.size(); ++k) {
    const float left = 40 + 10 + float(k % 3) * 320, top = 1560 - 5 - float(k / 3) * 390;
    EXPECT_TRUE(rectNear(cells[std::size_t(active[k])]->getComponent<RectTransform>()->canvasRect(),
                         RectF{left, top - 380, 300, 380}))
        << k;
  }
  grid.constraintCount = 0;  // counts as one column
  grid.layout();
  EXPECT_EQ(grid.columns(), 1);
  EXPECT_TRUE(rectNear(cells[2]->getComponent<RectTransform>()->canvasRect(), RectF{50, 1555 - 390 - 380, 300, 380}));
}

}  // namespace
}  // namespace engine
