// The SQLite store keeps every acknowledged update when the service is killed (SIGKILL) in the
// middle of 1000 of them.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "tests/services/leaderboard/leaderboard_test_support.hpp"

namespace klotski {
namespace {

using namespace klotski::testing;
namespace api = leaderboard_api;

// One service process over a given database file. The ChildProcess member ends and reaps it on
// destruction, so an assertion that leaves the test early leaves no process behind.
struct RunningService {
  ChildProcess process;
  int port = 0;
  bool start(const std::filesystem::path& db, const std::filesystem::path& log) {
    // The port may be taken between the probe and the service's own bind, so each attempt picks a
    // new one.
    for (int attempt = 0; attempt < 5; ++attempt) {
      port = freePort();
      process.start({KLOTSKI_LEADERBOARD_PROGRAM, "--port", std::to_string(port), "--store", "sqlite:" + db.string(),
                     "--title", kTitle, "--rate-player", "0", "--rate-address", "0", "--word-list",
                     std::string(KLOTSKI_SOURCE_DIR) + "/assets/language/essword.dat"},
                    log.string());
      httplib::Client c("127.0.0.1", port);
      // Up to 300 polls with 10 ms pauses give the service at least 3 seconds to answer.
      for (int i = 0; i < 300; ++i) {
        if (auto r = c.Get("/health"); r && r->status == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // Reaps the child too; the next start overwrites the stored pid.
      process.stop(SIGKILL);
    }
    return false;
  }
};

TEST(SqliteStoreCrash, EveryAcknowledgedUpdateSurvivesAKillInTheMiddleOfAThousand) {
  TempDir dir;
  const auto db = dir.path() / "lb.db";
  RunningService service;
  ASSERT_TRUE(service.start(db, dir.path() / "first.log"));

  constexpr int kPlayers = 20, kUpdates = 1000, kThreads = 4, kKillAfter = 500;
  std::vector<std::string> ids(kPlayers), tickets(kPlayers);
  {
    ApiClient c(service.port);
    for (int i = 0; i < kPlayers; ++i) {
      const Reply r = c.post(api::kLoginWithAndroidDeviceID, loginBody("device-" + std::to_string(i)));
      ASSERT_TRUE(r.ok());
      ids[i] = r.data()["PlayFabId"];
      tickets[i] = r.data()["SessionTicket"];
    }
  }
  // Each player's values rise one by one and are sent in order, so after the restart a player's
  // value must lie between its last acknowledged value and its last sent one.
  std::vector<int> lastAcked(kPlayers, 0), lastSent(kPlayers, 0);
  std::mutex m;
  std::atomic<int> acked{0}, sent{0};
  std::vector<std::thread> threads;
  // Thread t alone serves players t, t+4, t+8 and so on (thread 1 has 1, 5, 9, 13, 17). Each post
  // waits for its reply, so one player's updates never overlap.
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ApiClient c(service.port);
      c.raw().set_connection_timeout(1);
      for (int round = 0; sent.load() < kUpdates; ++round) {
        for (int p = t; p < kPlayers; p += kThreads) {
          if (sent.fetch_add(1) >= kUpdates) return;
          int value;
          {
            std::lock_guard lock(m);
            // Counted before the post: the kill can lose the reply to an update that was already
            // stored, and the upper bound must include it.
            value = ++lastSent[p];
          }
          const Reply r = c.post(api::kUpdatePlayerStatistics,
                                 engine::Json{{"Statistics", {{{"StatisticName", "total_score"}, {"Value", value}}}}},
                                 tickets[p]);
          // After the kill, posts fail with an empty Reply, and the loop uses up the remaining
          // count until the threads end.
          if (r.ok()) {
            std::lock_guard lock(m);
            lastAcked[p] = std::max(lastAcked[p], value);
            // fetch_add returns the old count, so exactly one thread sees 500 and sends the
            // signal. Reaping waits until the threads are joined.
            if (acked.fetch_add(1) + 1 == kKillAfter) service.process.kill(SIGKILL);
          }
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  const int killedStatus = service.process.wait();
  ASSERT_TRUE(WIFSIGNALED(killedStatus)) << "the service was not killed";
  EXPECT_GE(acked.load(), kKillAfter);
  EXPECT_LT(acked.load(), kUpdates) << "the kill came too late to interrupt anything";

  RunningService again;
  ASSERT_TRUE(again.start(db, dir.path() / "second.log"));
  ApiClient c(again.port);
  // The login may create accounts, so a lost one would go unnoticed without the id comparison
  // below.
  const Reply login = c.post(api::kLoginWithAndroidDeviceID, loginBody("device-0"));
  ASSERT_TRUE(login.ok());
  EXPECT_EQ(login.data()["PlayFabId"], ids[0]);
  // A limit of 100 exceeds the 20 players, so one page can hold them all.
  const Reply page = c.post(api::kGetLeaderboard, engine::Json{{"StatisticName", "total_score"}, {"MaxResultsCount", 100}},
                            login.data()["SessionTicket"]);
  ASSERT_TRUE(page.ok());
  std::map<std::string, int> stored;
  for (const auto& row : page.data()["Leaderboard"]) stored[row["PlayFabId"]] = row["StatValue"];
  for (int p = 0; p < kPlayers; ++p) {
    // Without an acknowledgement nothing was promised, and the player may be missing from the
    // board.
    if (lastAcked[p] == 0) continue;
    ASSERT_TRUE(stored.count(ids[p])) << "player " << p << " lost";
    // With 24 acknowledged and 25 sent, both 24 and 25 pass; 23 would be a lost update.
    EXPECT_GE(stored[ids[p]], lastAcked[p]) << "player " << p;
    EXPECT_LE(stored[ids[p]], lastSent[p]) << "player " << p;
  }
  again.process.stop();
}

}  // namespace
}  // namespace klotski
