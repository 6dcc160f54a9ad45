/*
 * Checks the kit's interface helpers and small stores: input gate, popups, toast, localization,
 * hand pointer, expandable list, screens, gems, settings files, button feedback and object pool.
 * Where time matters, a virtual clock moves the scene, so a test can stop just before or just
 * after a duration ends. Subclasses that log their calls let the order be compared as one list,
 * and LogCapture holds the errors that bad input must report. The localization and settings tests
 * read assets by relative path, so they need the repository root as the working directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/kit/app_settings.hpp"
#include "engine/kit/button_feedback.hpp"
#include "engine/kit/currency_store.hpp"
#include "engine/kit/expandable_list_handler.hpp"
#include "engine/kit/hand_pointer.hpp"
#include "engine/kit/input_gate.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/object_pool.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/kit/screen_manager.hpp"
#include "engine/kit/toast.hpp"
#include "engine/widgets/ui_text.hpp"
#include "tests/engine/widgets/widget_fixture.hpp"

namespace engine {
namespace {

using testing::WidgetScene;

TEST(InputGateTest, AdmitsWhileOpenBlocksForTheTimeAndKeepsADisableApart) {
  Scene scene;
  testing::VirtualClock clock(scene);
  InputGate& gate = InputGate::of(scene);
  EXPECT_EQ(&InputGate::of(scene), &gate);
  // Passing true starts the block. Refused calls must not start it anew: the refusal at 0.2167 s
  // would otherwise still block the call at 0.25 s.
  EXPECT_TRUE(gate.canInput(0.25f, true));
  clock.frames(1);
  EXPECT_FALSE(gate.canInput(0.25f, true));  // within 0.25 s
  clock.advance(0.2);
  EXPECT_FALSE(gate.canInput(0.25f, true));  // 0.2167 s after the first
  clock.advance(0.0334);                     // 0.25 s after it
  EXPECT_TRUE(gate.canInput(0.25f, false));  // admitted without blocking ...
  EXPECT_TRUE(gate.canInput(0.25f, true));   // ... so the next is admitted too
  // A block that runs out does not undo a disable made during it.
  gate.disableTouch();
  // One second outlasts the 0.25 s block begun by the last admitted call, so only the disable can
  // still refuse.
  clock.advance(1);
  EXPECT_FALSE(gate.canInput());
  gate.enableTouch();
  EXPECT_TRUE(gate.canInput());
  // A paused game (time scale 0) still unblocks: the gate runs on unscaled time.
  scene.setTimeScale(0);
  clock.advance(0.3);
  EXPECT_TRUE(gate.canInput());
}

// A popup that writes what it was shown with.
class RecordingPopup : public Popup {
 public:
  std::vector<PopupValues> shown;
  void OnShowing(const PopupValues& v) override {
    shown.push_back(v);
    // Hands on to the base, so that recording does not replace what a popup does when shown.
    Popup::OnShowing(v);
  }
};

TEST(PopupManagerTest, ShowsWithValuesAndClosesAll) {
  WidgetScene ui;
  GameObject& layer = ui.root().addChild("Popups");
  // Builds a popup with its id under the layer. The test calls this before it adds the manager and
  // never registers the popups by hand.
  auto mk = [&](const char* id) -> RecordingPopup& {
    GameObject& o = layer.addChild(id);
    o.addComponent<RectTransform>().stretch();
    auto& p = o.addComponent<RecordingPopup>();
    p.id = id;
    return p;
  };
  RecordingPopup& win = mk("win");
  RecordingPopup& ad = mk("adtips");
  PopupManager& manager = layer.addComponent<PopupManager>();
  ASSERT_EQ(PopupManager::Instance(), &manager);
  EXPECT_FALSE(win.gameObject().activeSelf());  // registered popups start hidden

  EXPECT_TRUE(manager.Show("win", {3, 42, 40, false}));
  ASSERT_EQ(win.shown.size(), 1u);
  // A reference into the vector: showing "win" again appends to it and may move the elements, so
  // it must not be used after that.
  const PopupValues& v = win.shown[0];
  EXPECT_EQ(v.getInt(0), 3);
  EXPECT_EQ(v.getInt(1), 42);
  EXPECT_EQ(v.getInt(2), 40);
  // The fallback is the opposite of the stored value, so a false here proves that the value itself
  // was read.
  EXPECT_FALSE(v.getBool(3, true));
  EXPECT_EQ(v.getInt(7, -1), -1);       // beyond the array: the fallback
  EXPECT_EQ(v.getString(0, "x"), "x");  // another type: the fallback
  EXPECT_TRUE(win.IsShowing());
  EXPECT_TRUE(win.gameObject().activeSelf());
  manager.Show("adtips");
  EXPECT_EQ(layer.child(layer.childCount() - 1).name(), "adtips");  // the newest lies on top
  {
    // The capture is confined to this block, so it covers the unknown id and nothing that follows.
    LogCapture cap;
    EXPECT_FALSE(manager.Show("nope"));
    EXPECT_TRUE(cap.containsError("nope"));
  }
  ui.clock.advance(0.5);
  EXPECT_NEAR(win.gameObject().opacity(), 1, 1e-4);
  EXPECT_NEAR(win.gameObject().localScale().x, 1, 1e-4);

  // Closing has two stages: IsShowing turns false at once, while the objects become inactive only
  // when the animation has ended.
  manager.CloseAllPopups();
  EXPECT_FALSE(win.IsShowing());
  EXPECT_FALSE(ad.IsShowing());
  EXPECT_FALSE(manager.AnyShowing());
  ui.clock.advance(0.5);  // the closing animation ends hidden
  EXPECT_FALSE(win.gameObject().activeSelf());
  EXPECT_FALSE(ad.gameObject().activeSelf());
  // Showing again during a closing animation ends visible.
  manager.Show("win", {1});
  // No frame runs between the hide and the next show, so the closing is still under way. Its end
  // must not switch off the popup that was shown again.
  manager.Hide("win");
  manager.Show("win", {2});
  ui.clock.advance(0.5);
  EXPECT_TRUE(win.gameObject().activeSelf());
  EXPECT_EQ(win.shown.back().getInt(0), 2);
  // A destroyed popup leaves the manager.
  win.gameObject().destroy();
  // Destruction takes effect with the frame. After it the id must give null, not a pointer to the
  // object that is gone.
  ui.clock.frames(1);
  EXPECT_EQ(manager.GetPopup("win"), nullptr);
}

TEST(ToastTest, ShowsForItsSecondsAndANewOneRestartsTheTime) {
  WidgetScene ui;
  Toast& toast = ui.root().addChild("Toast").addComponent<Toast>();
  ASSERT_EQ(Toast::Instance(), &toast);
  // The toast makes this child itself. Only the box is switched on and off.
  GameObject* box = toast.gameObject().findChild("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->activeSelf());
  toast.Show("已到最后", 1.5f);
  EXPECT_EQ(toast.text(), "已到最后");
  // 1.45 s lies inside the 1.5 s; the further 0.1 s makes 1.55 s and passes the end.
  ui.clock.advance(1.45);
  EXPECT_TRUE(toast.IsShowing());
  EXPECT_TRUE(box->activeSelf());
  ui.clock.advance(0.1);
  EXPECT_FALSE(toast.IsShowing());
  EXPECT_FALSE(box->activeSelf());

  toast.Show("one", 1.5f);
  ui.clock.advance(1.0);
  toast.Show("two", 1.5f);  // replaces the first; 1.5 s from now
  // 2.0 s after the first text, whose time would have ended at 1.5 s, but only 1.0 s into the
  // second. The last 0.55 s brings that one to 1.55 s.
  ui.clock.advance(1.0);
  EXPECT_TRUE(box->activeSelf());
  EXPECT_EQ(toast.text(), "two");
  EXPECT_GT(box->opacity(), 0.99f);
  ui.clock.advance(0.55);
  EXPECT_FALSE(box->activeSelf());
}

TEST(LocalizationTest, MissingTagsAndUnfilledPlaceholdersAreLoggedOncePerTag) {
  Localization loc;
  loc.set("hint", "{0} of {1}");
  LogCapture cap;
  // A missing tag is its own text. The same call again must return the same but log nothing more.
  EXPECT_EQ(loc.Get("absent"), "absent");
  EXPECT_EQ(loc.Get("absent"), "absent");
  EXPECT_EQ(loc.Format("hint", {"1"}), "1 of {1}");
  EXPECT_EQ(loc.Format("hint", {"2"}), "2 of {1}");
  EXPECT_EQ(loc.Format("hint", {"1", "3"}), "1 of 3");
  auto errors = cap.errors();
  // Four faulty calls, two errors: one for each tag. The assertion also guards the indexing below.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("no text for tag 'absent'"), std::string::npos);
  EXPECT_NE(errors[1].find("tag 'hint' has a placeholder with no argument"), std::string::npos);
}

TEST(LocalizationTest, ReadsTheGameTableAndFallsBackToTheTag) {
  Scene scene;
  Localization& loc = Localization::of(scene);  // assets/i18n/zh.json from the repository root
  EXPECT_GT(loc.size(), 0u);
  EXPECT_EQ(loc.Get("GameMode_LEVEL_1"), "初出茅庐_64");
  EXPECT_EQ(loc.Get("noSuchTag"), "noSuchTag");
  EXPECT_EQ(loc.Get(""), "");
  EXPECT_EQ(loc.Format("move:{0}", {"12"}), "步数：12");  // from the table
  // Replaces the loaded text. The colon is ASCII here and full-width in the table, so the next
  // check can tell which one was used.
  loc.set("move:{0}", "步数:{0}");
  EXPECT_EQ(loc.Format("move:{0}", {"12"}), "步数:12");
  EXPECT_EQ(loc.Format("level:{0}", {"9"}), "level:9");  // an unknown tag is its own pattern
  struct Case {
    const char* pattern;
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {"{0}/{1}", {"3", "10"}, "3/10"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"{2} left", {"a"}, "{2} left"},  // no such argument: kept
      {"{x} {", {"a"}, "{x} {"},
      {"", {}, ""},
  };
  // formatText works on the pattern alone, without a table. Arguments go by number, so they may be
  // swapped or repeated, and whatever matches no argument stays as written.
  for (const auto& c : cases) EXPECT_EQ(formatText(c.pattern, c.args), c.want) << c.pattern;
  LogCapture cap;
  // Valid JSON but an array, so the load is refused as a whole, unlike a single bad entry in an
  // object, which costs only that entry.
  EXPECT_FALSE(loc.loadText("[1, 2]"));
  EXPECT_TRUE(cap.containsError("not a JSON object"));
  EXPECT_TRUE(loc.loadText(R"({"a": "甲", "n": 5})"));  // a non-text entry is skipped
  EXPECT_EQ(loc.Get("a"), "甲");
  EXPECT_EQ(loc.Get("n"), "n");
  EXPECT_TRUE(cap.containsError("'n'"));
}

TEST(HandPointerTest, GlidesToTheTargetJumpsBackAndHidesWhenStopped) {
  Scene scene;
  testing::VirtualClock clock(scene);
  GameObject& o = scene.createObject("Hand");
  HandPointer& hand = o.addComponent<HandPointer>();
  EXPECT_EQ(o.worldPosition(), hand.hiddenPosition);
  hand.StartMove({1, 4, 0}, {1, 1, 0});
  EXPECT_EQ(o.worldPosition(), (Vec3{1, 4, 0}));
  // Larger than the whole way of 3 units, so the first measured distance replaces it.
  float closest = 10;
  bool movedDown = false;
  // The limit of 240 frames ends the loop if the hand never jumps back; the assertion on loops()
  // then fails instead of the test hanging.
  for (int i = 0; i < 240 && hand.loops() == 0; ++i) {
    float before = o.worldPosition().y;
    clock.frames(1);
    // The frame of the jump is left out, as it puts the hand back at y 4. Start and target differ
    // only in y, so y - 1 is the distance to the target.
    if (hand.loops() == 0) {
      movedDown |= o.worldPosition().y < before;
      closest = std::min(closest, o.worldPosition().y - 1);
    }
  }
  EXPECT_TRUE(movedDown);
  ASSERT_EQ(hand.loops(), 1);
  EXPECT_EQ(o.worldPosition(), (Vec3{1, 4, 0}));  // back at the start
  EXPECT_GE(closest, HandPointer::kJumpBackDistance - 0.2f);  // never got much inside 0.5 of the target
  clock.advance(4);
  EXPECT_GE(hand.loops(), 3);  // over and over
  hand.Stop();
  clock.frames(10);
  EXPECT_FALSE(hand.IsMoving());
  EXPECT_EQ(o.worldPosition(), hand.hiddenPosition);
}

// Writes the list calls it gets, for the order check.
struct Entry {
  std::string name;
};
class LoggingItem : public ExpandableListItem<Entry> {
 public:
  // Must be set before the list initializes the item, since Initialize writes through it. The
  // template's builder does so.
  std::vector<std::string>* log = nullptr;
  void Initialize(Entry& e) override { log->push_back("Initialize " + e.name); }
  void Setup(Entry& e, bool expanded) override { log->push_back("Setup " + e.name + (expanded ? " expanded" : "")); }
  void Collapsed() override { log->push_back("Collapsed"); }
  void Removed() override { log->push_back("Removed"); }
};

TEST(ExpandableListTest, ItemsAnswerInitializeSetupCollapsedRemovedInOrder) {
  WidgetScene ui;
  GameObject& container = ui.root().addChild("Container");
  container.addComponent<RectTransform>().stretch();
  std::vector<std::string> log;
  std::vector<Entry> data{{"a"}, {"b"}};
  Template item{"Item", [&](GameObject& root) {
                  // The item's collapsed height is 200 and its expanded height 500; the sums below
                  // follow from these.
                  root.addComponent<RectTransform>().sizeDelta = {0, 200};
                  auto& li = root.addComponent<LoggingItem>();
                  li.log = &log;
                  li.expandedHeight = 500;
                }};
  // The handler works on the test's own vector, as the later edits show, so data must outlive it.
  // The last argument is the length of the animation in seconds.
  ExpandableListHandler<Entry> list(data, item, container, nullptr, 0.5f);
  list.Setup();
  EXPECT_EQ(log, (std::vector<std::string>{"Initialize a", "Setup a", "Initialize b", "Setup b"}));
  EXPECT_FLOAT_EQ(list.contentHeight(), 400);
  log.clear();
  data[1].name = "B";  // the handler shows the list as it is now
  list.Setup();        // a second set-up refreshes
  // The items are kept: they get Setup again, but not a second Initialize.
  EXPECT_EQ(log, (std::vector<std::string>{"Setup a", "Setup B"}));
  log.clear();
  list.Expand(0);
  list.Update(0.25f);
  // Halfway through the 0.5 s. The bounds are the two end heights, so the check does not depend on
  // the curve of the animation.
  EXPECT_GT(list.contentHeight(), 400);
  EXPECT_LT(list.contentHeight(), 700);
  list.Update(0.3f);
  // 0.25 + 0.3 s passes the end: 500 for the open item and 200 for the closed one.
  EXPECT_FLOAT_EQ(list.contentHeight(), 700);
  EXPECT_NEAR(list.item(1)->gameObject().localPosition().y, -500, 1e-3);  // the next item moved down
  list.Collapse(0);
  ui.clock.advance(0.6);  // the animation also runs by itself with the frames
  EXPECT_FLOAT_EQ(list.contentHeight(), 400);
  // push_back may move the entries, so a reference to an Entry taken before it may no longer be
  // valid.
  data.push_back({"c"});
  list.Refresh();
  list.Clear();
  // The log since Expand. Opening runs Setup with the flag, closing calls only Collapsed. Refresh
  // first initializes and sets up the new c, then sets up all three, so c appears twice. Clear
  // removes each item.
  EXPECT_EQ(log, (std::vector<std::string>{"Setup a expanded", "Collapsed", "Initialize c", "Setup c", "Setup a",
                                           "Setup B", "Setup c", "Removed", "Removed", "Removed"}));
  EXPECT_EQ(list.size(), 0u);
}

// Logs each call before passing it to the base, so the list shows the order in which the manager
// called. id and log must be set before the manager is added, because adding it already runs
// Initialize, which uses both.
class LoggingScreen : public Screen {
 public:
  std::vector<std::string>* log = nullptr;
  void Initialize() override { log->push_back(id + " init"); }
  void Show(bool back, bool immediate) override {
    log->push_back(id + " show" + (back ? " back" : ""));
    Screen::Show(back, immediate);
  }
  void Hide(bool back, bool immediate) override {
    log->push_back(id + " hide" + (back ? " back" : ""));
    Screen::Hide(back, immediate);
  }
};

TEST(ScreenManagerTest, ShowHidesTheCurrentScreenAndBackReturns) {
  WidgetScene ui;
  std::vector<std::string> log;
  GameObject& screens = ui.root().addChild("Screens");
  screens.addComponent<RectTransform>().stretch();
  auto mk = [&](const char* id, Screen::Transition t) -> LoggingScreen& {
    GameObject& o = screens.addChild(id);
    o.addComponent<RectTransform>().stretch();
    auto& s = o.addComponent<LoggingScreen>();
    s.id = id;
    s.log = &log;
    s.transition = t;
    return s;
  };
  LoggingScreen& home = mk("home", Screen::Transition::Fade);
  LoggingScreen& levels = mk("levels", Screen::Transition::Slide);
  ScreenManager& manager = screens.addComponent<ScreenManager>();
  EXPECT_EQ(log, (std::vector<std::string>{"home init", "levels init"}));
  EXPECT_FALSE(home.gameObject().activeSelf());
  // The last argument skips the animation, so the screen is in place without a frame.
  manager.Show("home", false, true);
  EXPECT_TRUE(home.gameObject().activeSelf());
  manager.Show("levels");
  EXPECT_EQ(manager.CurrentScreenId(), "levels");
  // Three frames in, both transitions are still running: levels slides while home fades, each by
  // its own setting.
  ui.clock.frames(3);
  EXPECT_GT(levels.gameObject().localPosition().x, 0);  // sliding in from the right
  EXPECT_LT(home.gameObject().opacity(), 1);            // fading out
  ui.clock.advance(0.5);
  EXPECT_FALSE(home.gameObject().activeSelf());
  EXPECT_NEAR(levels.gameObject().localPosition().x, 0, 1e-3);
  EXPECT_TRUE(manager.Back());
  ui.clock.frames(3);
  EXPECT_GT(levels.gameObject().localPosition().x, 0);  // going back it leaves to the right
  ui.clock.advance(0.5);
  EXPECT_FALSE(levels.gameObject().activeSelf());
  EXPECT_TRUE(home.gameObject().activeSelf());
  EXPECT_NEAR(home.gameObject().opacity(), 1, 1e-4);
  // home was the first screen, so there is nothing to return to: false, and no further entry in
  // the log.
  EXPECT_FALSE(manager.Back());
  // The old screen is hidden before the new one is shown, and on the way back both calls carry the
  // back flag.
  EXPECT_EQ(log, (std::vector<std::string>{"home init", "levels init", "home show", "home hide", "levels show",
                                           "levels hide back", "home show back"}));
}

// Walking main -> packs -> levels -> play and back again, many times, by the back flag or by
// showing the screen again, keeps the stack at the way to the screen on view (it grew by one
// screen each time), and Back() still leads where it did.
TEST(ScreenManagerTest, WalkingToAndFroKeepsTheBackStackAtTheWayToTheCurrentScreen) {
  using Stack = std::vector<std::string>;
  struct Case {
    const char* name;
    // Passed as the second argument of Show on each return step. The stack must come out the same
    // with either value.
    bool returnWithBackFlag;
  };
  for (const Case& c : {Case{"back flag", true}, Case{"shown again", false}}) {
    WidgetScene ui;
    std::vector<std::string> log;
    GameObject& screens = ui.root().addChild("Screens");
    screens.addComponent<RectTransform>().stretch();
    for (const char* id : {"main", "packs", "levels", "play"}) {
      GameObject& o = screens.addChild(id);
      o.addComponent<RectTransform>().stretch();
      auto& s = o.addComponent<LoggingScreen>();
      s.id = id;
      s.log = &log;
    }
    ScreenManager& manager = screens.addComponent<ScreenManager>();
    manager.Show("main", false, true);
    for (int round = 0; round < 50; ++round) {
      manager.Show("packs", false, true);
      manager.Show("levels", false, true);
      // Showing play from levels puts levels on the stack: main, packs, levels. Returning to
      // levels finds it there and cuts the stack back to main, packs, instead of adding play.
      for (int level = 0; level < 3; ++level) {
        manager.Show("play", false, true);
        EXPECT_EQ(manager.BackStack(), (Stack{"main", "packs", "levels"})) << c.name;
        manager.Show("levels", c.returnWithBackFlag, true);
        ASSERT_EQ(manager.BackStack(), (Stack{"main", "packs"})) << c.name << " round " << round;
      }
      // Odd rounds jump from levels straight to main and so drop two entries at once; even rounds
      // go by way of packs.
      if (round % 2) {
        manager.Show("main", c.returnWithBackFlag, true);
      } else {
        manager.Show("packs", c.returnWithBackFlag, true);
        manager.Show("main", c.returnWithBackFlag, true);
      }
      // main is the start of the way, so nothing may be left. The assertion stops at the first
      // round that leaves a remainder.
      ASSERT_EQ(manager.BackStack(), Stack{}) << c.name << " round " << round;
    }
    manager.Show("packs", false, true);
    manager.Show("levels", false, true);
    manager.Show("play", false, true);
    // After all the rounds each screen comes up once on the way back, with no repeats left over
    // from earlier walks.
    for (const char* expected : {"levels", "packs", "main"}) {
      ASSERT_TRUE(manager.Back(true)) << c.name;
      EXPECT_EQ(manager.CurrentScreenId(), expected) << c.name;
    }
    EXPECT_FALSE(manager.Back(true)) << c.name;
  }
}

TEST(CurrencyStoreTest, DeductsOnlyWhatTheBalanceHolds) {
  MemorySettingsStore settings;
  CurrencyStore gems(settings);
  EXPECT_EQ(gems.GetGems(), 0);
  EXPECT_FALSE(gems.DeductGems(1));
  EXPECT_TRUE(gems.AddGems(25));
  EXPECT_FALSE(gems.AddGems(-5));
  EXPECT_TRUE(gems.DeductGems(10));
  EXPECT_EQ(gems.GetGems(), 15);
  // The balance is already in the settings store under its key, with no separate save.
  EXPECT_EQ(settings.getInt(CurrencyStore::kGemsKey), 15);
  // One more than the balance of 15. A refusal takes nothing, not even a part, while exactly 15 is
  // allowed below and leaves 0.
  EXPECT_FALSE(gems.DeductGems(16));
  EXPECT_FALSE(gems.DeductGems(-100));  // would add
  EXPECT_EQ(gems.GetGems(), 15);
  EXPECT_TRUE(gems.DeductGems(15));
  EXPECT_EQ(gems.GetGems(), 0);
  EXPECT_TRUE(gems.AddGems(2147483000));
  // The true sum, 4294966000, does not fit a 32-bit int. The call still succeeds, with the balance
  // held at 2147483647.
  EXPECT_TRUE(gems.AddGems(2147483000));  // stops at the largest balance instead of wrapping
  EXPECT_EQ(gems.GetGems(), 2147483647);
}

TEST(AppSettingsTest, ReadsTheConfigFilesAndFallsBackOnDamage) {
  AdSettings ads = loadAdSettings("assets/config/AdSettings.json");
  EXPECT_TRUE(ads.adsEnabled);
  EXPECT_EQ(ads.selectedAdNetwork, AdNetworkSelection::Custom);
  EXPECT_GE(ads.delayBetweenIngerstitials, 0);
  AppSettings app = loadAppSettings("assets/config/AppSettings.json");
  // Only a range is asked of the project's own file, so the amount can be tuned without touching
  // the test.
  EXPECT_GT(app.rescueGameGemsAmount, 0);

  // The process id keeps test runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("kit_settings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    // The whole content of the damaged file; error is a piece of the message it must cause.
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"adsEnabled\": \"yes\"}", "adsEnabled"},
      {"not json", "AdSettings"},
      {"{\"selectedAdNetwork\": 9}", "selectedAdNetwork"},
  };
  for (const auto& c : cases) {
    const auto file = (dir / "AdSettings.json").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // loaded. Opening it also clears the previous case's content.
    std::ofstream(file) << c.text;
    LogCapture cap;
    AdSettings s = loadAdSettings(file);
    EXPECT_TRUE(cap.containsError(c.error)) << c.text;
    // The same defaults hold for a member of the wrong type, a file that does not parse and a
    // network number out of range.
    EXPECT_EQ(s.selectedAdNetwork, AdNetworkSelection::Custom);
    EXPECT_TRUE(s.adsEnabled);
  }
  {
    // Each member on its own: one of the wrong type or missing keeps its default and is named,
    // the others are read.
    const auto file = (dir / "AdSettings.json").string();
    std::ofstream(file) << R"({"adsEnabled": false, "bannerAdsEnabled": true, "interstitialAdsEnabled": false,
                              "rewardedAdsEnabled": 1, "delayBetweenIngerstitials": 45})";
    LogCapture cap;
    AdSettings s = loadAdSettings(file);
    EXPECT_FALSE(s.adsEnabled);
    EXPECT_FALSE(s.interstitialAdsEnabled);
    EXPECT_TRUE(s.rewardedAdsEnabled);  // 1 is not a boolean: the default
    EXPECT_EQ(s.delayBetweenIngerstitials, 45);
    EXPECT_TRUE(cap.containsError("rewardedAdsEnabled"));
    EXPECT_TRUE(cap.containsError("'selectedAdNetwork' is missing"));
    EXPECT_EQ(s.selectedAdNetwork, AdNetworkSelection::Custom);
  }
  LogCapture cap;
  // With no file at all the load still returns, and the log says why.
  loadAdSettings((dir / "missing.json").string());
  EXPECT_TRUE(cap.containsError("cannot be read"));
  std::filesystem::remove_all(dir);
}

TEST(ButtonFeedbackTest, PulsesBackToItsScaleAndPlaysTheSound) {
  Scene scene;
  testing::VirtualClock clock(scene);
  GameObject& b = scene.createObject("Button");
  // A scale other than 1, so a pulse that ended at a fixed 1 would be noticed.
  b.setLocalScale(2);
  int sounds = 0;
  ButtonFeedback& fb = ButtonFeedback::of(scene);
  fb.clickSound = [&] { ++sounds; };
  fb.play(b);
  clock.frames(3);
  EXPECT_LT(b.localScale().x, 2);
  // The button is smaller than its resting size at this moment. The second pulse must still end at
  // 2; taking the current scale as the resting one would shrink the button with every quick tap.
  fb.play(b);  // a second tap mid-pulse
  clock.advance(0.5);
  EXPECT_NEAR(b.localScale().x, 2, 1e-4);
  EXPECT_NEAR(b.localScale().y, 2, 1e-4);
  EXPECT_EQ(sounds, 2);
}

TEST(ObjectPoolTest, ReusesReleasedObjects) {
  Scene scene;
  int built = 0;
  GameObject& parent = scene.createObject("Parent");
  // The builder counts its runs, which tells a newly made object from a reused one.
  ObjectPool pool(scene, Template{"Thing", [&](GameObject&) { ++built; }}, &parent);
  GameObject& a = pool.Get();
  GameObject& b = pool.Get();
  EXPECT_EQ(built, 2);
  EXPECT_EQ(a.parent(), &parent);
  pool.Release(a);
  // If the second release counted, the same object could be handed out to two users.
  pool.Release(a);  // twice is once
  EXPECT_FALSE(a.activeSelf());
  EXPECT_EQ(pool.activeCount(), 1u);
  // The released object is handed out before a new one is built, and it is active again.
  GameObject& c = pool.Get();
  EXPECT_EQ(&c, &a);
  EXPECT_TRUE(c.activeSelf());
  EXPECT_EQ(built, 2);
  // Takes back both objects in use: a, which is also c, and b.
  pool.ReleaseAll();
  EXPECT_EQ(pool.activeCount(), 0u);
  EXPECT_FALSE(b.activeSelf());
}

}  // namespace
}  // namespace engine
