// The leaderboard service's calls, run against both stores: the same suite for SQLite and Redis.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

#include "engine/core/log.hpp"
#include "game/util/http_client.hpp"
#include "services/verification/certificate_authority.hpp"
#include "tests/services/leaderboard/leaderboard_test_support.hpp"

namespace klotski {
namespace {

using namespace klotski::testing;
namespace api = leaderboard_api;

// Drives the leaderboard service over HTTP as a game client would. A test starts a service over
// the store named by its parameter, logs players in by device, and sends a player's ticket with
// the calls that follow. The helpers build the requests, and rows() turns a page into "id:value"
// texts, so that order and ties compare as plain lists. Tests move the service's clock with
// advanceSeconds instead of waiting for tickets to expire or rates to recover. The HTTPS test at
// the end stands apart, with its own authority, server and SQLite store.
class Conformance : public ::testing::TestWithParam<std::string> {
 protected:
  // A skip in SetUp also keeps the test body from running, so a machine without redis-server
  // reports skipped tests, not failed ones.
  void SetUp() override {
    if (GetParam() == "redis" && RedisServer::binary().empty()) GTEST_SKIP() << "redis-server is not installed";
  }
  // A service with rate limits out of the way unless a test sets them.
  std::unique_ptr<ServiceUnderTest> start(LeaderboardServiceOptions options = unlimited()) {
    auto s = std::make_unique<ServiceUnderTest>(GetParam(), std::move(options));
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(s->ready());
    return s;
  }
  // Empties both limits. The rate test starts from this and sets just one of them, so it is clear
  // which limit refused a request.
  static LeaderboardServiceOptions unlimited() {
    LeaderboardServiceOptions o;
    o.perPlayer = {};
    o.perAddress = {};
    return o;
  }
  struct Player {
    std::string id, ticket;
  };
  // A failed login records a failure and returns an empty player, whose empty ticket the following
  // calls are then refused for. The id and ticket are made by the service, so tests have to take
  // them from here.
  static Player login(ApiClient& c, const std::string& device) {
    const Reply r = c.post(api::kLoginWithAndroidDeviceID, loginBody(device));
    EXPECT_TRUE(r.ok()) << r.body.dump();
    if (!r.ok()) return {};
    return {r.data()["PlayFabId"], r.data()["SessionTicket"]};
  }
  static Reply setScore(ApiClient& c, const Player& p, int value) {
    // The innermost pair of braces is the object and the pair around it the array:
    // {"Statistics":[{"StatisticName":"total_score","Value":7}]}. With one level fewer, Statistics
    // would be sent as an object.
    return c.post(api::kUpdatePlayerStatistics,
                  engine::Json{{"Statistics", {{{"StatisticName", "total_score"}, {"Value", value}}}}}, p.ticket);
  }
  static Reply board(ApiClient& c, const Player& p, int start, std::optional<int> max = std::nullopt) {
    engine::Json body = {{"StatisticName", "total_score"}, {"StartPosition", start}};
    // Without a maximum the member is left out of the body altogether, which is how the tests
    // reach the service's default page size.
    if (max) body["MaxResultsCount"] = *max;
    return c.post(api::kGetLeaderboard, body, p.ticket);
  }
  // The body names no player: the service takes the one the ticket belongs to. The count includes
  // that player's own row.
  static Reply around(ApiClient& c, const Player& p, int max) {
    return c.post(api::kGetLeaderboardAroundPlayer, engine::Json{{"StatisticName", "total_score"}, {"MaxResultsCount", max}},
                  p.ticket);
  }
  static Reply rename(ApiClient& c, const Player& p, const std::string& name) {
    return c.post(api::kUpdateUserTitleDisplayName, engine::Json{{"DisplayName", name}}, p.ticket);
  }
  // "id:value" of each row, in order, checking the positions count up from `start`.
  static std::vector<std::string> rows(const Reply& r, int start = 0) {
    std::vector<std::string> out;
    // An error reply is recorded as a failure before the empty list is returned, so a test
    // expecting an empty page cannot pass on a refused request.
    if (!r.ok()) {
      ADD_FAILURE() << r.body.dump();
      return out;
    }
    int expected = start;
    for (const auto& row : r.data()["Leaderboard"]) {
      // Positions are absolute, not relative to the page: a page asked from 20 must number its
      // rows 20, 21, 22 and so on.
      EXPECT_EQ(row["Position"].get<int>(), expected++);
      out.push_back(row["PlayFabId"].get<std::string>() + ":" + std::to_string(row["StatValue"].get<int>()));
    }
    return out;
  }
};

TEST_P(Conformance, LoginCreatesTheAccountOnceAndFindsItAfterwards) {
  auto s = start();
  ApiClient c = s->client();
  const Reply first = c.post(api::kLoginWithAndroidDeviceID, loginBody("device-1"));
  ASSERT_TRUE(first.ok()) << first.body.dump();
  EXPECT_TRUE(first.data()["NewlyCreated"].get<bool>());
  const std::string id = first.data()["PlayFabId"];
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(first.data()["SessionTicket"].get<std::string>().size(), 32u);  // 128 random bits
  EXPECT_EQ(first.data()["InfoResultPayload"]["AccountInfo"]["PlayFabId"], id);

  const Reply again = c.post(api::kLoginWithAndroidDeviceID, loginBody("device-1"));
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again.data()["NewlyCreated"].get<bool>());
  EXPECT_EQ(again.data()["PlayFabId"], id);
  // Each login hands out a new ticket, while the account behind it stays the same.
  EXPECT_NE(again.data()["SessionTicket"], first.data()["SessionTicket"]);

  // The display name comes with the account info once there is one.
  const Player p{id, again.data()["SessionTicket"]};
  ASSERT_TRUE(rename(c, p, "曹操第一").ok());
  const Reply named = c.post(api::kLoginWithAndroidDeviceID, loginBody("device-1"));
  EXPECT_EQ(named.data()["InfoResultPayload"]["AccountInfo"]["TitleInfo"]["DisplayName"], "曹操第一");
  EXPECT_FALSE(named.data()["InfoResultPayload"]["AccountInfo"].contains("Username"));

  // Without CreateAccount an unknown device has no account; a wrong title is refused.
  EXPECT_EQ(c.post(api::kLoginWithAndroidDeviceID, loginBody("device-2", false)).errorCode(), 1001);
  engine::Json wrongTitle = loginBody("device-1");
  wrongTitle["TitleId"] = "OTHER";
  EXPECT_EQ(c.post(api::kLoginWithAndroidDeviceID, wrongTitle).errorCode(), 1004);
  // Once sent, the info parameters carry all ten flags.
  engine::Json partial = loginBody("device-1");
  // Nine of the ten flags are left, which is enough to have the whole login refused.
  partial["InfoRequestParameters"].erase("GetPlayerProfile");
  EXPECT_EQ(c.post(api::kLoginWithAndroidDeviceID, partial).errorCode(), 1000);
}

TEST_P(Conformance, SimultaneousFirstLoginsOfADeviceMakeOneAccount) {
  auto s = start();
  // Sized before the threads start, so each thread writes only its own slot and no lock is needed.
  std::vector<std::string> ids(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    // Each thread also has a client of its own.
    threads.emplace_back([&, i] {
      ApiClient c = s->client();
      const Reply r = c.post(api::kLoginWithAndroidDeviceID, loginBody("shared-device"));
      if (r.ok()) ids[i] = r.data()["PlayFabId"];
    });
  }
  // All threads must have finished before ids is read and before the service they call goes out of
  // scope.
  for (auto& t : threads) t.join();
  // A single failed login would leave an empty text among the ids and make a second member of the
  // set. If all of them failed, the set would still have one member, which is why the next line
  // looks at the text itself.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
  EXPECT_FALSE(ids[0].empty());
}

TEST_P(Conformance, TicketsAreRequiredAndUnknownOrExpiredOnesRefused) {
  auto s = start();
  ApiClient c = s->client();
  const Player p = login(c, "device-1");
  struct Case {
    const char* what;
    std::string ticket;
    // A code of 0 stands for a reply without an error, here and in the other tables of this suite.
    int status, code;
  };
  for (const Case& k : {Case{"none", "", 401, 1074}, Case{"unknown", "0123456789ABCDEF0123456789ABCDEF", 401, 1100},
                        Case{"valid", p.ticket, 200, 0}}) {
    // Only the ticket is sent; the id put into the player has no effect on the request.
    const Reply r = board(c, Player{p.id, k.ticket}, 0);
    EXPECT_EQ(r.status, k.status) << k.what;
    EXPECT_EQ(r.errorCode(), k.code) << k.what;
  }
  // With X-ReportErrorAsSuccess the HTTP status is 200 and only the envelope tells.
  const Reply masked = c.post(api::kGetLeaderboard, R"({"StatisticName":"total_score"})", "", "application/json",
                              {{"X-ReportErrorAsSuccess", "true"}});
  EXPECT_EQ(masked.status, 200);
  // The envelope keeps the 401 that the HTTP status no longer shows.
  EXPECT_EQ(masked.body["code"], 401);
  EXPECT_EQ(masked.body["error"], "NotAuthenticated");

  // A ticket lives 24 hours.
  s->advanceSeconds(24 * 3600 - 1);
  EXPECT_TRUE(board(c, p, 0).ok());
  s->advanceSeconds(1);
  EXPECT_EQ(board(c, p, 0).errorCode(), 1100);
  // Stored hashed: the ticket text is nowhere in the store.
  if (GetParam() == "sqlite") {
    std::ifstream in(s->dir.path() / "lb.db", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // In write-ahead mode SQLite keeps recent commits in this second file until a checkpoint moves
    // them, so looking at the database file alone could miss a ticket just written.
    std::ifstream wal(s->dir.path() / "lb.db-wal", std::ios::binary);
    const std::string walBytes{std::istreambuf_iterator<char>(wal), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find(p.ticket), std::string::npos);
    EXPECT_EQ(walBytes.find(p.ticket), std::string::npos);
  }
}

TEST_P(Conformance, HigherValuesFirstAndTiesInTheOrderTheyWereReached) {
  auto s = start();
  ApiClient c = s->client();
  const Player a = login(c, "a"), b = login(c, "b"), d = login(c, "d"), e = login(c, "e");
  ASSERT_TRUE(setScore(c, a, 10).ok());
  ASSERT_TRUE(setScore(c, b, 30).ok());
  ASSERT_TRUE(setScore(c, d, 30).ok());
  ASSERT_TRUE(setScore(c, e, 5).ok());
  // b and d both have 30 and b was set first. Redis on its own orders equal scores in a sorted set
  // by the text of the member, so the order of arrival has to be part of what the store keeps.
  const std::vector<std::string> expected = {b.id + ":30", d.id + ":30", a.id + ":10", e.id + ":5"};
  EXPECT_EQ(rows(board(c, a, 0)), expected);
  // The same value again keeps the place; the same call again answers the same page.
  ASSERT_TRUE(setScore(c, b, 30).ok());
  EXPECT_EQ(rows(board(c, a, 0)), expected);
  // Leaving the value and coming back puts b behind d, who reached 30 first now.
  ASSERT_TRUE(setScore(c, b, 29).ok());
  ASSERT_TRUE(setScore(c, b, 30).ok());
  EXPECT_EQ(rows(board(c, a, 0)), (std::vector<std::string>{d.id + ":30", b.id + ":30", a.id + ":10", e.id + ":5"}));
  // A lower value moves the player down (the service keeps the latest, not the best).
  ASSERT_TRUE(setScore(c, d, 1).ok());
  // d drops from the first place to the last, since 1 is below e's 5, and the others each move up
  // by one.
  EXPECT_EQ(rows(board(c, a, 0)), (std::vector<std::string>{b.id + ":30", a.id + ":10", e.id + ":5", d.id + ":1"}));
}

TEST_P(Conformance, PagesAndRowsAroundThePlayer) {
  auto s = start();
  ApiClient c = s->client();
  std::vector<Player> players;
  for (int i = 0; i < 25; ++i) {
    players.push_back(login(c, "p" + std::to_string(i)));
    ASSERT_TRUE(setScore(c, players.back(), 100 - i).ok());  // player i at position i
  }
  // Player 12 has the value 100 - 12 = 88, with twelve players above and twelve below.
  const Player& me = players[12];
  EXPECT_EQ(rows(board(c, me, 0)).size(), 10u);  // the default page
  EXPECT_EQ(rows(board(c, me, 0, 11)).size(), 11u);
  // Eleven rows are asked for from position 20, but 25 players end at position 24, so five come
  // back. The first has 100 - 20 = 80.
  const auto tail = rows(board(c, me, 20, 11), 20);
  ASSERT_EQ(tail.size(), 5u);
  EXPECT_EQ(tail.front(), players[20].id + ":80");
  // A start just past the last player, or far past it, is a valid request with an empty page and
  // not an error.
  EXPECT_TRUE(rows(board(c, me, 25, 11), 25).empty());
  EXPECT_TRUE(rows(board(c, me, 1000, 11), 1000).empty());
  // 100 is the largest page allowed; the 0 and 101 below lie just outside the range.
  EXPECT_EQ(rows(board(c, me, 0, 100)).size(), 25u);
  for (int bad : {0, 101}) EXPECT_EQ(board(c, me, 0, bad).errorCode(), 1000) << bad;
  EXPECT_EQ(board(c, me, -1).errorCode(), 1000);

  const Reply mine = around(c, me, 1);
  ASSERT_TRUE(mine.ok());
  ASSERT_EQ(mine.data()["Leaderboard"].size(), 1u);
  EXPECT_EQ(mine.data()["Leaderboard"][0]["PlayFabId"], me.id);
  EXPECT_EQ(mine.data()["Leaderboard"][0]["Position"], 12);
  // Five rows around position 12 are two above, the player and two below, so the first row is at
  // 10.
  const auto near = rows(around(c, me, 5), 10);
  EXPECT_EQ(near, (std::vector<std::string>{players[10].id + ":90", players[11].id + ":89", me.id + ":88",
                                            players[13].id + ":87", players[14].id + ":86"}));
  // At the top the rows below fill the count.
  const auto top = rows(around(c, players[0], 5));
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top.front(), players[0].id + ":100");

  // A player without the statistic is answered at position 0 with the value 0.
  const Player fresh = login(c, "fresh");
  const Reply none = around(c, fresh, 1);
  ASSERT_TRUE(none.ok());
  ASSERT_EQ(none.data()["Leaderboard"].size(), 1u);
  EXPECT_EQ(none.data()["Leaderboard"][0]["PlayFabId"], fresh.id);
  EXPECT_EQ(none.data()["Leaderboard"][0]["Position"], 0);
  EXPECT_EQ(none.data()["Leaderboard"][0]["StatValue"], 0);
}

// A word of the packaged list (its first line).
std::string listedWord() {
  // Skips blank lines and lines starting with #. A file that cannot be opened gives an empty text,
  // which the caller asserts against.
  std::ifstream in(std::string(KLOTSKI_SOURCE_DIR) + "/assets/language/essword.txt");
  std::string line;
  while (std::getline(in, line) && (line.empty() || line[0] == '#')) {
  }
  return line;
}

// Each emoji is one character but two UTF-16 units and four UTF-8 bytes, so emoji(12) makes 24
// units in 48 bytes.
std::string emoji(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "😀";
  return s;
}

TEST_P(Conformance, DisplayNamesAreCheckedForLengthUniquenessAndListedWords) {
  auto s = start();
  ApiClient c = s->client();
  const Player a = login(c, "a"), b = login(c, "b");
  struct Case {
    std::string name;
    int code;
  };
  const std::string word = listedWord();
  ASSERT_FALSE(word.empty());
  // Accepted names have 3 to 25 units. The 25 Chinese characters take 75 bytes in UTF-8 and still
  // pass, so bytes are not what is counted. With emoji, one plus a letter makes 3 and passes, one
  // alone makes 2 and fails, a letter plus twelve makes 25 and passes, and thirteen make 26 and
  // fail. A tab is refused at any length, and a listed word is found inside a longer name too.
  for (const Case& k : {Case{"ab", 1000}, Case{std::string(26, 'x'), 1000}, Case{"abc", 0},
                        Case{"一二三四五六七八九十一二三四五六七八九十一二三四五", 0}, Case{"tab\there", 1000}, Case{"xx" + word + "xx", 1234},
                        // Lengths count UTF-16 code units: an emoji counts two.
                        Case{"😀a", 0}, Case{"😀", 1000}, Case{"a" + emoji(12), 0}, Case{emoji(13), 1000}}) {
    EXPECT_EQ(rename(c, a, k.name).errorCode(), k.code) << k.name;
  }
  ASSERT_TRUE(rename(c, a, "关羽云长").ok());
  // The name belongs to a at this point, so b is refused.
  EXPECT_EQ(rename(c, b, "关羽云长").errorCode(), 1058);
  EXPECT_TRUE(rename(c, a, "关羽云长").ok());  // one's own name again
  // A rename frees the old name.
  ASSERT_TRUE(rename(c, a, "张飞翼德").ok());
  const Reply taken = rename(c, b, "关羽云长");
  ASSERT_TRUE(taken.ok()) << taken.body.dump();
  EXPECT_EQ(taken.data()["DisplayName"], "关羽云长");
  // b needs a score to be on the board at all, and as the only player with one gets row 0 of the
  // page below.
  ASSERT_TRUE(setScore(c, b, 3).ok());
  const Reply page = board(c, b, 0);
  EXPECT_EQ(page.data()["Leaderboard"][0]["DisplayName"], "关羽云长");
}

TEST_P(Conformance, MalformedRequestsAreRefusedWithoutTouchingTheStore) {
  auto s = start();
  ApiClient c = s->client();
  const Player p = login(c, "p");
  // A valid update, so the two content type rows can only be refused for their header.
  const std::string update = R"({"Statistics":[{"StatisticName":"total_score","Value":7}]})";
  struct Case {
    const char* what;
    std::string body, contentType;
    int code;
  };
  // The oversized body is 65537 spaces, one byte over 64 KiB. It is not JSON either, yet it gets
  // 1000 and not the 1071 of unreadable text, so the size is checked before parsing. 2935 is one
  // above the highest total accepted. 4294967296 is 2 to the power of 32 and would become 0, a
  // permitted score, if it were cut to 32 bits before the range check.
  for (const Case& k : {
           Case{"content type", update, "text/plain", 1144},
           Case{"form", update, "application/x-www-form-urlencoded", 1144},
           Case{"not JSON", "{\"Statistics\":[", "application/json", 1071},
           Case{"not an object", "[1,2]", "application/json", 1071},
           Case{"not UTF-8", "{\"Statistics\":[{\"StatisticName\":\"total_\xff\",\"Value\":1}]}", "application/json", 1071},
           Case{"oversized", std::string(64 * 1024 + 1, ' '), "application/json", 1000},
           Case{"wrong type", R"({"Statistics":[{"StatisticName":"total_score","Value":"7"}]})", "application/json", 1000},
           Case{"below 0", R"({"Statistics":[{"StatisticName":"total_score","Value":-1}]})", "application/json", 1000},
           Case{"above the full-star total", R"({"Statistics":[{"StatisticName":"total_score","Value":2935}]})",
                "application/json", 1000},
           Case{"beyond 32 bits", R"({"Statistics":[{"StatisticName":"total_score","Value":4294967296}]})",
                "application/json", 1000},
           Case{"no statistics", R"({"Statistics":[]})", "application/json", 1000},
           Case{"unknown statistic", R"({"Statistics":[{"StatisticName":"other","Value":1}]})", "application/json", 1195},
       }) {
    // The ticket is valid in every row, so a refusal is due to the body or its type.
    const Reply r = c.post(api::kUpdatePlayerStatistics, k.body, p.ticket, k.contentType);
    EXPECT_EQ(r.errorCode(), k.code) << k.what << ": " << r.body.dump();
    EXPECT_FALSE(r.ok()) << k.what;
  }
  // An update that was stored before being refused would show here as a row for p.
  EXPECT_TRUE(rows(board(c, p, 0)).empty());
  // The full-star total itself is accepted; the charset parameter is fine.
  EXPECT_TRUE(c.post(api::kUpdatePlayerStatistics, R"({"Statistics":[{"StatisticName":"total_score","Value":2934}]})",
                     p.ticket, "application/json; charset=utf-8")
                  .ok());
  EXPECT_EQ(rows(board(c, p, 0)), std::vector<std::string>{p.id + ":2934"});
  // POST only.
  auto get = c.raw().Get("/Client/GetLeaderboard");
  // The result holds nothing when no response arrived, and the next line dereferences it.
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
  // Checks only that the health path gives a response, not what its status is.
  EXPECT_TRUE(c.raw().Get("/health"));
}

TEST_P(Conformance, RequestsOverThePlayersOrTheAddresssRateWaitTheirTurn) {
  {
    LeaderboardServiceOptions o = unlimited();
    // One request a second with a burst of two: two calls pass at once, the third is refused, and
    // a second later one more passes. The login before them does not use up the player's share, or
    // the second call would already be refused.
    o.perPlayer = {1, 2};
    auto s = start(o);
    ApiClient c = s->client();
    const Player p = login(c, "p");
    EXPECT_TRUE(board(c, p, 0).ok());
    EXPECT_TRUE(board(c, p, 0).ok());
    const Reply over = board(c, p, 0);
    EXPECT_EQ(over.status, 429);
    EXPECT_EQ(over.errorCode(), 1199);
    // A missing member reads as 0 and fails here. The wait is at least a whole second, so a client
    // following it does not come back at once.
    EXPECT_GE(over.body.value("retryAfterSeconds", 0), 1);
    // The header and the body must name the same wait, as a client may read either.
    EXPECT_EQ(over.retryAfter, std::to_string(over.body.value("retryAfterSeconds", 0)));
    // Another player is not held up by this one.
    EXPECT_TRUE(board(c, login(c, "q"), 0).ok());
    s->advanceSeconds(1);
    EXPECT_TRUE(board(c, p, 0).ok());
  }
  {
    LeaderboardServiceOptions o = unlimited();
    // Logins have no player yet and are counted by address. The devices differ, but all three
    // requests come from one client and share its allowance.
    o.perAddress = {1, 2};
    auto s = start(o);
    ApiClient c = s->client();
    EXPECT_TRUE(c.post(api::kLoginWithAndroidDeviceID, loginBody("a")).ok());
    EXPECT_TRUE(c.post(api::kLoginWithAndroidDeviceID, loginBody("b")).ok());
    EXPECT_EQ(c.post(api::kLoginWithAndroidDeviceID, loginBody("c")).errorCode(), 1199);
    s->advanceSeconds(1);
    EXPECT_TRUE(c.post(api::kLoginWithAndroidDeviceID, loginBody("c")).ok());
  }
}

// Runs each test of the suite once for each store. The parameter is both the store kind given to
// ServiceUnderTest and the ending of the test's name, so it may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, Conformance, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace klotski

namespace klotski {
namespace {

// With a certificate and key the service speaks HTTPS; a client trusting the authority that
// issued it gets through, one trusting only the system's authorities does not.
TEST(LeaderboardHttps, ServesHttpsWithTheGivenCertificate) {
  using namespace klotski::testing;
  TempDir dir;
  // The authority is made anew in each run, so no system knows it and no key has to be kept with
  // the sources.
  const CertificateAuthority ca("klotski leaderboard test CA");
  const IssuedCertificate cert = ca.issueServerCertificate("127.0.0.1", {"IP:127.0.0.1", "DNS:localhost"});
  const auto write = [&](const char* name, const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed on.
    std::ofstream(dir.path() / name) << text;
    return (dir.path() / name).string();
  };
  LeaderboardServerOptions http;
  http.certFile = write("cert.pem", cert.certificatePem());
  http.keyFile = write("key.pem", cert.keyPem());
  http.keepAliveSeconds = 1;
  const std::string caFile = write("ca.pem", ca.certificatePem());

  std::string error;
  auto store = openLeaderboardStore("sqlite:" + (dir.path() / "lb.db").string(), 2934, error);
  ASSERT_TRUE(store) << error;
  LeaderboardServiceOptions o;
  o.titleId = kTitle;
  // The store, the service and the server are each handed to the next, so they are declared in
  // this order and destroyed in the reverse one.
  LeaderboardService service(o, *store);
  LeaderboardServer server(service, http);
  // The port is known only after the start, and the URL below is built from it. A value of 0 or
  // less means the server did not start.
  const int port = server.start();
  ASSERT_GT(port, 0) << server.error();

  HttpRequest login;
  login.method = "POST";
  login.url = "https://127.0.0.1:" + std::to_string(port) + std::string(leaderboard_api::kLoginWithAndroidDeviceID);
  login.headers = {{"Content-Type", "application/json"}};
  login.body = engine::dumpJson(loginBody("tls-device"));
  login.timeoutMs = 5000;
  // Trusts only the authority made above, for this one request.
  login.caFile = caFile;
  const HttpResult trusted = HttpClient::perform(login);
  ASSERT_TRUE(trusted.ok()) << trusted.error;
  // The connection and the service's answer are checked apart: a reply can arrive over HTTPS and
  // still carry an error in its envelope.
  EXPECT_TRUE(parseApiReply(trusted.response->body).ok);

  // The same request goes out again with the system's authorities only. The server has just
  // answered, so the failure comes from the certificate and shows that the client really verifies
  // it.
  login.caFile.clear();
  const HttpResult untrusted = HttpClient::perform(login);
  EXPECT_FALSE(untrusted.ok());
  // Stopped while the store and the certificate files in the temporary folder still exist.
  server.stop();
}

}  // namespace
}  // namespace klotski
