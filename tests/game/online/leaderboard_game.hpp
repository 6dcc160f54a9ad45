#pragma once
// The game's scene with its leaderboard client against the real service on a free loopback port,
// and the helpers the leaderboard tests share: accounts made beside the game, other players on
// the board, the device's value as the service holds it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/settings_store.hpp"
#include "engine/core/virtual_clock.hpp"
#include "engine/device/device.hpp"
#include "engine/input/input_router.hpp"
#include "engine/kit/localization.hpp"
#include "engine/kit/toast.hpp"
#include "game/online/game_leader_board_script.hpp"
#include "game/online/leader_board_data_source_mgr.hpp"
#include "game/online/leaderboard_host.hpp"
#include "game/online/play_fab_auth_service.hpp"
#include "game/online/play_fab_leaderboard_manager.hpp"
#include "game/scene/leaderboard_scene.hpp"
#include "game/scene/ui_panels.hpp"
#include "services/hostapp/host_app.hpp"
#include "tests/game/scene/play_fixture.hpp"
#include "tests/services/leaderboard/leaderboard_test_support.hpp"

namespace klotski::testing {

namespace api = leaderboard_api;

// The device's Android ID as the game reads it: the host application's, kept in the same store.
inline std::string androidIdIn(engine::SettingsStore& store) {
  HostAppOptions o;
  o.settings = &store;
  HostResult r = HostApp(std::move(o)).call("getSecureSetting", {std::string("android_id")});
  return r.ok ? std::get<std::string>(r.value) : std::string();
}

inline LeaderboardServiceOptions unlimited() {
  LeaderboardServiceOptions o;
  o.perPlayer = {};
  o.perAddress = {};
  return o;
}

// The whole game's scene on a virtual clock, its leaderboard client pointed at the service. The
// board's hooks are wrapped so a test sees each showing and each own-rank row as they pass.
struct Game {
  explicit Game(ServiceUnderTest& service, engine::MemorySettingsStore& store) : store(store) {
    scene = std::make_unique<engine::Scene>();
    clock = std::make_unique<engine::testing::VirtualClock>(*scene);
    input = &scene->addSystem<engine::InputRouter>(*scene);
    scene->addSystem<engine::Localization>().loadFile(std::string(KLOTSKI_SOURCE_DIR) + "/assets/i18n/zh.json");
    GameSceneOptions o;
    o.assetsDir = std::string(KLOTSKI_SOURCE_DIR) + "/assets";
    o.packs = {packOf(GAME_MODE_ID::CLASSIC, {boardLevel(kOpenBoard, 1)})};
    o.leaderboardEndpoint = "http://127.0.0.1:" + std::to_string(service.port);
    o.leaderboardTitleId = kTitle;
    game = buildGameScene(*scene, store, std::move(o));
    lb = game->leaderboard;
    host = lb->host;
    host->totalStars = [this] { return stars; };
    auto setMyRank = host->setMyRankData;
    host->setMyRankData = [this, setMyRank](std::int32_t position, const std::string& name, std::int32_t value) {
      myRank = std::to_string(position) + ":" + name + ":" + std::to_string(value);
      if (setMyRank) setMyRank(position, name, value);
    };
    auto showBoard = host->showBoardData;
    host->showBoardData = [this, showBoard] {
      ++boardsShown;
      if (showBoard) showBoard();
    };
    board = lb->board;
    clock->frames(2);
  }
  ~Game() { scene.reset(); }

  // Frames of the virtual clock while a real service answers. The virtual clock never runs ahead
  // of real time here: on a busy machine a slow answer must not look like seconds of game time
  // (the game's own delays and the checks on them are in game time). The limit is real time,
  // generous for a loaded machine.
  template <class Pred>
  bool until(Pred done, int limitMs = 20000) {
    const auto start = std::chrono::steady_clock::now();
    const double startGame = clock->elapsed();
    for (;;) {
      const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (done()) return true;
      if (real * 1000 > limitMs) return done();
      if (clock->elapsed() - startGame < real) clock->frames(1);
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Lets any reply in flight arrive and be handled.
  void settle() {
    for (int i = 0; i < 50; ++i) {
      clock->frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void setOffline() {
    host->networkReachable = [] { return false; };
    host->api->networkReachable = host->networkReachable;
  }
  std::string toast() const {
    engine::Toast* t = engine::Toast::Instance();
    return t && t->IsShowing() ? t->text() : "";
  }
  PlayFabLeaderboardManager& client() { return PlayFabLeaderboardManager::getInstance(); }
  // A player's tap at the centre of an element, through the input router, once the input gate
  // has opened again after the last one.
  void tap(const engine::GameObject& element) {
    clock->advance(0.3);
    float x = 0, y = 0;
    PlayScreen::centreOf(element, x, y);
    input->pointerDown(0, x, y);
    clock->frames(1);
    input->pointerUp(0, x, y);
    clock->frames(1);
  }
  void tap(const engine::Button* b) { tap(b->gameObject()); }
  // Text typed into the focused field, as the keyboard or an input method commits it.
  void type(const std::string& text) {
    input->text(text);
    clock->frames(1);
  }
  // A finger dragged in a straight line over `seconds`, then lifted (screen pixels).
  void drag(float x0, float y0, float x1, float y1, double seconds) {
    input->pointerDown(0, x0, y0);
    clock->frames(1);
    const int frames = std::max(1, int(seconds * 60));
    for (int f = 1; f <= frames; ++f) {
      const float u = float(f) / float(frames);
      input->pointerMove(0, x0 + (x1 - x0) * u, y0 + (y1 - y0) * u);
      clock->frames(1);
    }
    input->pointerUp(0, x1, y1);
    clock->frames(1);
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const ItemData& r : lb->rows->mItemDataList) out.push_back(r.mName + ":" + r.mDesc);
    return out;
  }

  engine::MemorySettingsStore& store;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<engine::testing::VirtualClock> clock;
  std::unique_ptr<GameScene> game;
  LeaderboardScene* lb = nullptr;
  LeaderboardHost* host = nullptr;
  engine::InputRouter* input = nullptr;
  GameLeaderBoardScript* board = nullptr;
  std::int32_t stars = 0;
  std::string myRank;
  int boardsShown = 0;
};

class LeaderboardClient : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service.ready()); }

  // An account for this device on the service, named, with the game knowing the name.
  void namedAccount(const std::string& name) {
    ApiClient c = service.client();
    const Reply login = c.post(api::kLoginWithAndroidDeviceID, loginBody(androidIdIn(store)));
    ASSERT_TRUE(login.ok());
    deviceTicket = login.data()["SessionTicket"];
    ASSERT_TRUE(c.post(api::kUpdateUserTitleDisplayName, engine::Json{{"DisplayName", name}}, deviceTicket).ok());
    store.setString(kPlayFabDisplayNameIdKey, name);
  }
  // Other players on the board, each with a value.
  void others(int count, int value) {
    ApiClient c = service.client();
    for (int i = 0; i < count; ++i) {
      const Reply r = c.post(api::kLoginWithAndroidDeviceID, loginBody("other-" + std::to_string(value) + "-" + std::to_string(i)));
      ASSERT_TRUE(r.ok());
      const std::string t = r.data()["SessionTicket"];
      c.post(api::kUpdateUserTitleDisplayName, engine::Json{{"DisplayName", "棋手" + std::to_string(value) + "_" + std::to_string(i)}}, t);
      c.post(api::kUpdatePlayerStatistics, engine::Json{{"Statistics", {{{"StatisticName", "total_score"}, {"Value", value}}}}}, t);
    }
  }
  // The device's value on the service, as another client sees it.
  int storedValue() {
    ApiClient c = service.client();
    const Reply r = c.post(api::kGetLeaderboardAroundPlayer,
                           engine::Json{{"StatisticName", "total_score"}, {"MaxResultsCount", 1}}, deviceTicket);
    return r.ok() ? r.data()["Leaderboard"][0]["StatValue"].get<int>() : -1;
  }
  void setStoredValue(int value) {
    service.client().post(api::kUpdatePlayerStatistics,
                          engine::Json{{"Statistics", {{{"StatisticName", "total_score"}, {"Value", value}}}}}, deviceTicket);
  }

  ServiceUnderTest service{"sqlite", unlimited()};
  engine::MemorySettingsStore store;
  std::string deviceTicket;
};

}  // namespace klotski::testing
