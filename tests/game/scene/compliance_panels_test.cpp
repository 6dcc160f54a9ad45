// The compliance panels in the game's scene, on the virtual clock: the age notice and the privacy
// panel through their entry buttons, the screen stack and the back key; refusing quits; the
// host's switches decide which entries are offered; the verification screen opened as the
// settings would open it, driven to a success.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "game/compliance/count_down_widget.hpp"
#include "game/compliance/privacy_scripts.hpp"
#include "game/compliance/real_name_verified_script.hpp"
#include "game/platform/android_util.hpp"
#include "game/scene/compliance_panels.hpp"
#include "game/scene/ui_panels.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"
#include "game/util/time_ctrl.hpp"
#include "tests/game/scene/play_fixture.hpp"

namespace klotski {
namespace {

using testing::boardLevel;
using testing::kOpenBoard;
using testing::PlayFixture;

// The host application: its switches (those not set are 0), and the calls the game made to
// anything else but the splash screen.
class FakeHost final : public HostActivity {
 public:
  // The transparent comparator lets find take the string_view of a call as it is, with no
  // temporary string.
  std::map<std::string, int, std::less<>> switches;
  std::vector<std::string> calls;
  // The map is asked first, so a name listed in it is answered with its number whatever its
  // prefix. An unlisted name that starts with "is", "iS" or "Is" answers 0, as a host with that
  // switch off. What remains counts as an action and is recorded.
  HostResult call(std::string_view method, const HostArgs&) override {
    if (auto it = switches.find(method); it != switches.end()) return HostResult::of(it->second);
    const bool isSwitch = method.starts_with("is") || method.starts_with("iS") || method.starts_with("Is");
    if (isSwitch) return HostResult::of(0);
    // The splash call is left out so that a test can compare the whole list with the calls it
    // expects.
    if (method != "hideSplash") calls.emplace_back(method);
    return HostResult::none();
  }
  // A static call is answered with a failure that names the method, and it leaves no trace in
  // `calls`.
  HostResult callStatic(std::string_view method, const HostArgs&) override {
    return HostResult::failure("no static method " + std::string(method));
  }
  // The task runs inline on the calling thread and has finished when this returns, so a test has
  // no second thread to wait for.
  void runOnUiThread(std::function<void()> task) override { task(); }
};

struct ComplianceFixture : PlayFixture {
  // The lambda holds the `host` parameter by reference, so it has to run while the base is being
  // constructed; the parameter is gone once this constructor returns.
  explicit ComplianceFixture(std::shared_ptr<FakeHost> host = nullptr)
      : PlayFixture({boardLevel(kOpenBoard, 3)}, {}, nullptr, nullptr, [&host](GameSceneOptions& o) {
          o.host = host;  // null: the host application of this machine, with assets/config/host.json
        }) {
    c = game->compliance;
    ui = game->ui->controller;
    refuse = c->refuse->gameObject().getComponent<NotAgreeBtnScript>();
    // The script's quit action is replaced by a counter, so pressing refuse can be checked while
    // the test process goes on.
    refuse->quitApplication = [this] { ++quits; };
    // One frame is run before a test starts. The late layout test relies on this to tell what the
    // first frame did from what came after.
    clock->frames(1);
  }
  // The key is handled in the single frame between the two waits, so an expectation after this
  // call sees the screen after its closing animation.
  void back() {
    clock->advance(0.3);
    input->key(engine::Key::Back);
    clock->frames(1);
    clock->advance(0.3);  // the closing animation
  }
  // Returns what tapControl answered at the press itself; the second wait only lets the effects of
  // the press play out.
  bool tap(engine::Button* b) {
    clock->advance(0.3);
    const bool tapped = tapControl(*b);
    clock->advance(0.3);
    return tapped;
  }
  // Looks at every depth of the stack, where Peek names one screen. A false answer therefore means
  // that the screen was taken off, not that another one covers it.
  bool onStack(const std::string& name) const {
    return std::find(ui->screenStack.begin(), ui->screenStack.end(), name) != ui->screenStack.end();
  }

  // Borrowed pointers into the game, set in the constructor once the base has built it. The
  // fixture does not delete them.
  CompliancePanels* c = nullptr;
  UIController* ui = nullptr;
  NotAgreeBtnScript* refuse = nullptr;
  int quits = 0;
};

TEST(CompliancePanels, AgeNoticeOpensFromItsBadgeAndClosesByButtonOrBackKey) {
  ComplianceFixture fx;
  // With no fake host, the badge depends on the host configuration file. If that switched the
  // notice off, the test would stop here instead of failing at the taps below.
  ASSERT_TRUE(fx.c->ageTipButton->gameObject().activeInHierarchy()) << "offered by the host configuration";
  ASSERT_TRUE(fx.tap(fx.c->ageTipButton));
  EXPECT_TRUE(fx.c->ageTips->IsShowing());
  EXPECT_EQ(fx.ui->Peek(), CompliancePanels::kAgeTips);
  fx.back();
  EXPECT_FALSE(fx.c->ageTips->gameObject().activeSelf());
  EXPECT_FALSE(fx.onStack(CompliancePanels::kAgeTips));

  // The second opening also shows that the back key left the panel in a state from which its badge
  // can open it again.
  ASSERT_TRUE(fx.tap(fx.c->ageTipButton));
  ASSERT_TRUE(fx.tap(fx.c->ageTipsClose));
  EXPECT_FALSE(fx.c->ageTips->gameObject().activeSelf());
  // The whole stack is compared, so an entry left behind by either of the two rounds would fail
  // here.
  EXPECT_EQ(fx.ui->screenStack, std::vector<std::string>{UIController::kHomeScreen});  // the main screen's name
  // The notice's text is there, and longer than its view: it scrolls.
  EXPECT_GT(fx.c->ageTipsText->contentBounds().h, fx.c->ageTipsText->viewBounds().h);
}

TEST(CompliancePanels, ALongTextLaidOutAfterTheFirstFrameIsReadyTheMomentItsPanelShows) {
  ComplianceFixture fx;  // its first frame is drawn
  engine::ScrollRect& text = *fx.c->ageTipsText;
  // This has to hold first: without it, the expectation after activation would also pass for a
  // text that had been laid out all along.
  EXPECT_LE(text.contentBounds().h, text.viewBounds().h) << "not laid out yet: the first frame did not wait for it";
  // The panel is activated directly, not by a tap, because a tap runs the clock. No frame passes
  // before the next line, so the layout must happen within this call.
  fx.c->ageTips->gameObject().setActive(true);
  EXPECT_GT(text.contentBounds().h, text.viewBounds().h) << "laid out as the panel shows, before it is drawn";
}

TEST(CompliancePanels, PrivacyPanelShowsItsTextsAgreeClosesItEachTimeAndRefusingQuits) {
  ComplianceFixture fx;
  ASSERT_TRUE(fx.tap(fx.c->privacyButton));
  ASSERT_TRUE(fx.c->privacy->IsShowing());
  EXPECT_EQ(fx.ui->Peek(), CompliancePanels::kPrivacy);

  // The policy over the panel; the back key closes the view first, then the panel.
  ASSERT_TRUE(fx.tap(fx.c->showPolicy));
  EXPECT_TRUE(fx.c->policyView->activeSelf());
  EXPECT_GT(fx.c->policyText->contentBounds().h, 2 * fx.c->policyText->viewBounds().h);
  fx.back();
  EXPECT_FALSE(fx.c->policyView->activeSelf());
  EXPECT_TRUE(fx.c->privacy->IsShowing());
  ASSERT_TRUE(fx.tap(fx.c->showAgreement));
  EXPECT_TRUE(fx.c->agreementView->activeSelf());
  ASSERT_TRUE(fx.tap(fx.c->agreementClose));
  EXPECT_FALSE(fx.c->agreementView->activeSelf());
  fx.back();
  EXPECT_FALSE(fx.c->privacy->gameObject().activeSelf());

  // Agreeing stores nothing: the panel closes, and shows again when opened again.
  const std::size_t keys = fx.store.size();
  // Two rounds are needed: a remembered agreement would let the first pass and keep the panel from
  // opening in the second.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(fx.tap(fx.c->privacyButton));
    ASSERT_TRUE(fx.c->privacy->IsShowing()) << i;
    ASSERT_TRUE(fx.tap(fx.c->agree));
    EXPECT_FALSE(fx.c->privacy->gameObject().activeSelf()) << i;
  }
  EXPECT_EQ(fx.store.size(), keys);
  EXPECT_EQ(fx.quits, 0);

  // Agreeing closed the panel, so it is opened once more to reach its refuse button.
  ASSERT_TRUE(fx.tap(fx.c->privacyButton));
  ASSERT_TRUE(fx.tap(fx.c->refuse));
  EXPECT_EQ(fx.quits, 1);
}

TEST(CompliancePanels, TheHostsSwitchesDecideTheEntries) {
  struct Case {
    int ageTip, inGame, independent;
    bool ageShown, privacyShown;
    // Read only when the privacy entry is shown; the row {1, 0, 0} leaves the loop before these
    // two are used.
    bool opensPanel, callsHost;
  };
  // The privacy entry shows when either privacy switch is on: {0, 0, 1} shows it, {1, 0, 0} does
  // not. Which of the two is on then decides what the tap does, and with both on the panel opens
  // and the host is not called.
  const Case cases[] = {
      {1, 1, 0, true, true, true, false},
      {0, 0, 1, false, true, false, true},  // the host's own privacy screen instead of the panel
      {1, 0, 0, true, false, false, false},
      {0, 1, 1, false, true, true, false},  // the in-game panel comes first
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.ageTip) + std::to_string(k.inGame) + std::to_string(k.independent));
    // The test keeps its own share of the host, to change the switches while the game runs and to
    // read the recorded calls.
    auto host = std::make_shared<FakeHost>();
    host->switches = {{"iSAgeTip", k.ageTip}, {"iSShowPrivacyPolicy", k.inGame},
                      {"iSShowIndependentPrivacyPolicy", k.independent}};
    ComplianceFixture fx(host);
    EXPECT_EQ(fx.c->ageTipButton->gameObject().activeSelf(), k.ageShown);
    EXPECT_EQ(fx.c->privacyButton->gameObject().activeSelf(), k.privacyShown);
    if (!k.privacyShown) continue;
    ASSERT_TRUE(fx.tap(fx.c->privacyButton));
    EXPECT_EQ(fx.c->privacy->IsShowing(), k.opensPanel);
    EXPECT_EQ(host->calls, k.callsHost ? std::vector<std::string>{"showIndependentPrivacy"} : std::vector<std::string>{});
    // Asked again at each tap: the host may change its mind.
    host->switches["iSShowPrivacyPolicy"] = 0;
    host->switches["iSShowIndependentPrivacyPolicy"] = 0;
    // An open panel is closed first so that the entry button can be pressed again. In the row
    // where the host shows its own screen there is nothing to close.
    if (fx.c->privacy->IsShowing()) {
      ASSERT_TRUE(fx.tap(fx.c->agree));
    }
    // The press must still be taken: the entry stays in place after both switches went to 0, and
    // only what the tap does has changed.
    ASSERT_TRUE(fx.tap(fx.c->privacyButton));
    EXPECT_FALSE(fx.c->privacy->IsShowing());
    // The row {0, 0, 1} already holds one call from its first tap, so the limit is one and not
    // zero; a second call would mean that the old switch value was used.
    EXPECT_LE(host->calls.size(), 1u);
  }
}

TEST(CompliancePanels, ThePlayScreensAgeBadgeFollowsTheHostAndOpensTheNotice) {
  for (int ageTip : {0, 1}) {
    SCOPED_TRACE(ageTip);
    auto host = std::make_shared<FakeHost>();
    host->switches = {{"iSAgeTip", ageTip}};
    ComplianceFixture fx(host);
    ASSERT_NE(fx.c->playAgeTipButton, nullptr);
    // Compares addresses: the object that the boosters hold must be the very button built with the
    // compliance panels, not a second badge.
    ASSERT_EQ(fx.game->play->boosters->ageTipObject, &fx.c->playAgeTipButton->gameObject());
    fx.openAndSettle();
    EXPECT_EQ(fx.c->playAgeTipButton->gameObject().activeInHierarchy(), ageTip == 1);
    if (ageTip == 0) continue;
    ASSERT_TRUE(fx.tap(fx.c->playAgeTipButton));
    EXPECT_EQ(fx.ui->Peek(), CompliancePanels::kAgeTips);
    fx.back();
    EXPECT_FALSE(fx.c->ageTips->gameObject().activeSelf());
    EXPECT_TRUE(fx.game->play->canvas->gameObject().activeInHierarchy()) << "back on the level";
  }
}

TEST(CompliancePanels, VerificationScreenOpensAsTheSettingsWouldAndASuccessClosesIt) {
  auto host = std::make_shared<FakeHost>();
  host->switches = {{"isNeedNameCodeVerifed", 1}};
  ComplianceFixture fx(host);
  // A static call, so what it drops is not tied to this fixture. It is made at both ends of the
  // test to keep this run apart from the others.
  TimeCtrl::DisposeClass();
  EXPECT_TRUE(RealNameVerifiedScript::IsOfferedInSettings());
  // Switched off while the game runs, to show that the offer follows the current answer. The
  // switch stays at 0 from here on, and OpenScreen still opens the screen below.
  host->switches["isNeedNameCodeVerifed"] = 0;
  EXPECT_FALSE(RealNameVerifiedScript::IsOfferedInSettings());

  RealNameVerifiedScript& s = *fx.c->verify;
  s.services.networkTime = SntpOptions{};  // no time server: the device clock, at once
  int calls = 0;
  s.services.verify = [&calls](const std::string&, const std::string&) {
    ++calls;
    NameCodeResult r;
    r.result.isok = true;
    return std::optional<NameCodeResult>(r);
  };
  ASSERT_TRUE(RealNameVerifiedScript::OpenScreen());
  EXPECT_EQ(fx.ui->Peek(), CompliancePanels::kRealNameVerify);
  // The record is loaded some frames after opening, so each opening waits for it, up to 2 s of
  // virtual time, before the test goes on.
  ASSERT_TRUE(fx.clock->advanceUntil([&] { return s.recordLoaded(); }, 2));
  fx.back();
  EXPECT_FALSE(fx.c->realName->gameObject().activeSelf());
  EXPECT_FALSE(fx.onStack(CompliancePanels::kRealNameVerify));

  ASSERT_TRUE(RealNameVerifiedScript::OpenScreen());
  ASSERT_TRUE(fx.clock->advanceUntil([&] { return s.recordLoaded(); }, 2));
  fx.c->nameInput->setText("张三");
  fx.c->codeInput->setText("11010519491231002X");
  ASSERT_TRUE(fx.tap(fx.c->confirm));
  // The answer may come from another thread, which the virtual clock cannot hurry. Each turn runs
  // one frame to let the game pick the answer up and sleeps 500 µs of real time; 2000 turns give
  // at least a second.
  for (int i = 0; i < 2000 && s.confirming(); ++i) {
    fx.clock->frames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(engine::Toast::Instance()->text(), RealNameVerifiedScript::kSuccess);
  fx.clock->advance(0.3);
  EXPECT_FALSE(fx.c->realName->gameObject().activeSelf());
  EXPECT_FALSE(fx.onStack(CompliancePanels::kRealNameVerify));
  // Read from the fixture's store, so the success was saved and not only shown in the toast.
  EXPECT_TRUE(RealNameVerifiedScript::IsSussVerifed(fx.store));
  TimeCtrl::DisposeClass();
}

TEST(CompliancePanels, TheBackKeyWaitsWhileTheServiceIsAskedSoTheAnswerCounts) {
  ComplianceFixture fx;
  TimeCtrl::DisposeClass();
  RealNameVerifiedScript& s = *fx.c->verify;
  s.services.networkTime = SntpOptions{};
  // Both are atomic because the service lambda runs on another thread than the test: it blocks
  // until `answer` is set, and the test sets it further down.
  std::atomic<int> calls{0};
  std::atomic<bool> answer{false};
  s.services.verify = [&calls, &answer](const std::string&, const std::string&) {
    ++calls;
    while (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::optional<NameCodeResult>(NameCodeResult{});  // isok false: the pair does not match
  };
  ASSERT_TRUE(RealNameVerifiedScript::OpenScreen());
  ASSERT_TRUE(fx.clock->advanceUntil([&] { return s.recordLoaded(); }, 2));
  fx.c->nameInput->setText("张三");
  fx.c->codeInput->setText("11010519491231002X");
  ASSERT_TRUE(fx.tap(fx.c->confirm));
  // Waits in real time without running frames, until the request has reached the service. Pressing
  // back earlier could hit the screen before the check is under way.
  for (int i = 0; i < 2000 && calls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(calls, 1);
  // Closing the screen now would drop the answer, and with it the count of a failed check.
  fx.back();
  EXPECT_TRUE(fx.c->realName->IsShowing());
  EXPECT_EQ(fx.ui->Peek(), CompliancePanels::kRealNameVerify);
  // Released only after the back key has been tried, so that press surely fell while the request
  // was open.
  answer = true;
  for (int i = 0; i < 2000 && s.confirming(); ++i) {
    fx.clock->frames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  EXPECT_EQ(s.tryTimes, 1);
  // rfind with position 0 matches only at the start, so this is a prefix check: the message may go
  // on after the mismatch text.
  EXPECT_EQ(fx.c->resultTips->text.rfind(RealNameVerifiedScript::kMismatch, 0), 0u) << fx.c->resultTips->text;
  fx.back();  // the count is in: the screen closes
  EXPECT_FALSE(fx.c->realName->gameObject().activeSelf());
  TimeCtrl::DisposeClass();
}

}  // namespace
}  // namespace klotski
