// The network-time client against our SNTP server on loopback, and the time control following it.
#include "game/util/sntp_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/core/log.hpp"
#include "game/util/time_ctrl.hpp"
#include "services/sntp/sntp_server.hpp"

namespace klotski {
namespace {

using Steady = std::chrono::steady_clock;

// The port is read from the server here, so the server has to be started before this is called.
SntpOptions loopback(const SntpServer& server, int timeoutMs = 1500) {
  SntpOptions o;
  o.host = "127.0.0.1";
  o.port = server.port();
  o.timeoutMs = timeoutMs;
  return o;
}

// Durations come from the steady clock, so an adjustment of the wall clock during a test cannot
// distort them.
double msSince(Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); }

TEST(SntpClient, GoodReplyGivesTheServersOffsetAndTheTimeControlFollowsIt) {
  SntpServer server;
  ASSERT_GT(server.start(), 0);
  server.setOffsetMs(-3.5 * 3600 * 1000);  // a device clock three and a half hours fast
  const SntpAnswer a = SntpClient::Query(loopback(server));
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_NEAR(a.offsetMs, -3.5 * 3600 * 1000, 50);
  EXPECT_LT(a.roundTripMs, 100);

  // TimeCtrl is one shared instance. Disposing of it first makes sure that a server time set by
  // another test does not count here, and the call at the end does the same for the tests that
  // follow.
  TimeCtrl::DisposeClass();
  TimeCtrl& tc = TimeCtrl::Instance();
  EXPECT_TRUE(tc.SyncNetworkTime(loopback(server)));
  EXPECT_TRUE(tc.IsSetServerTime());
  // The difference between the two readings is the offset in use, here -12,600,000 ms. The 50 ms
  // allow for the loopback trip and for the clocks being read one after the other.
  EXPECT_NEAR(tc.GetNowTimeMs() - tc.GetSysTime(), -3.5 * 3600 * 1000, 50);
  // One request came from the direct Query and one from SyncNetworkTime.
  EXPECT_EQ(server.requests(), 2);
  TimeCtrl::DisposeClass();
}

TEST(SntpClient, BadRepliesGiveNoTimeAndTheClockStays) {
  struct Case {
    SntpServer::Reply reply;
    const char* error;
    bool waitsForTimeOut;  // ignored replies leave the client waiting for a real one
  };
  // The error texts are searched for in the log line. "within 300 ms" repeats the time-out passed
  // to loopback in the loop, so the two have to change together.
  const Case cases[] = {
      {SntpServer::Reply::WrongOrigin, "within 300 ms", true},
      {SntpServer::Reply::KissOfDeath, "kiss-o'-death RATE", false},
      {SntpServer::Reply::Unsynchronised, "leap indicator 3", false},
      {SntpServer::Reply::ClientMode, "mode 3", false},
      {SntpServer::Reply::ZeroTransmit, "no transmit time", false},
      {SntpServer::Reply::Silent, "within 300 ms", true},
  };
  SntpServer server;
  ASSERT_GT(server.start(), 0);
  // The offset is one whole day, so a bad reply that was accepted would move the clock far beyond
  // the 5 ms allowed below.
  server.setOffsetMs(86'400'000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    server.setReply(c.reply);
    TimeCtrl::DisposeClass();
    TimeCtrl& tc = TimeCtrl::Instance();
    engine::LogCapture log;
    const auto start = Steady::now();
    EXPECT_FALSE(tc.SyncNetworkTime(loopback(server, 300)));
    const double took = msSince(start);
    // A waiting client may be up to 10 ms early against its 300 ms time-out. The others must
    // return before 250 ms, which shows that the reply itself ended the query.
    if (c.waitsForTimeOut) EXPECT_GE(took, 290);
    else EXPECT_LT(took, 250);
    EXPECT_LT(took, 2000);
    EXPECT_FALSE(tc.IsSetServerTime());
    EXPECT_NEAR(tc.GetNowTimeMs(), tc.GetSysTime(), 5);
    // This has to be an ASSERT, because the next lines read element 0.
    ASSERT_EQ(log.debugs().size(), 1u);
    EXPECT_NE(log.debugs()[0].find(c.error), std::string::npos) << log.debugs()[0];
    EXPECT_NE(log.debugs()[0].find("the device clock is used"), std::string::npos) << log.debugs()[0];
  }
  TimeCtrl::DisposeClass();
}

TEST(SntpClient, AFailedQueryAfterAGoodOneKeepsTheServerTime) {
  SntpServer server;
  ASSERT_GT(server.start(), 0);
  server.setOffsetMs(7'200'000);
  TimeCtrl::DisposeClass();
  TimeCtrl& tc = TimeCtrl::Instance();
  ASSERT_TRUE(tc.SyncNetworkTime(loopback(server)));
  server.setReply(SntpServer::Reply::KissOfDeath);
  engine::LogCapture log;
  EXPECT_FALSE(tc.SyncNetworkTime(loopback(server)));
  // The refused second query must leave the two hours from the first one in force, neither cleared
  // nor replaced.
  EXPECT_NEAR(tc.GetNowTimeMs() - tc.GetSysTime(), 7'200'000, 50);
  EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "the clock keeps the last server time"));
  TimeCtrl::DisposeClass();
}

TEST(SntpClient, WorkerQueryFinishesWithTheAnswerOrAtItsTimeOut) {
  SntpServer server;
  ASSERT_GT(server.start(), 0);
  server.setOffsetMs(1000);
  auto pending = SntpClient::Start(loopback(server));
  // The wait below gives up after 3000 ms, twice the query's own time-out of 1500 ms, so a worker
  // that never finishes cannot hold the test in this loop.
  const auto start = Steady::now();
  while (!pending->Finished() && msSince(start) < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(pending->Answer().ok) << pending->Answer().error;
  EXPECT_NEAR(pending->Answer().offsetMs, 1000, 50);

  server.setReply(SntpServer::Reply::Silent);
  pending = SntpClient::Start(loopback(server, 200));
  const auto again = Steady::now();
  while (!pending->Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(pending->Answer().ok);
  EXPECT_LT(msSince(again), 1000);
}

TEST(SntpClient, NoServerOrAnUnreachableOneFailsAtOnce) {
  // Default options name no host, which is reported as an error of its own.
  EXPECT_EQ(SntpClient::Query(SntpOptions{}).error, "no time server configured");
  int closedPort = 0;
  {
    // The server is started only to learn a port number. Leaving the block destroys it, so nothing
    // is expected to listen there when the query goes out.
    SntpServer gone;
    closedPort = gone.start();
  }
  SntpOptions o;
  o.host = "127.0.0.1";
  o.port = closedPort;
  const auto start = Steady::now();
  const SntpAnswer a = SntpClient::Query(o);
  EXPECT_FALSE(a.ok);
  EXPECT_LT(msSince(start), 1000) << a.error;  // the refused port is reported, not waited out
}

TEST(SntpClient, TimestampsRoundTripInBothEras) {
  // 1990, 2026 and 2040 (after the 32-bit seconds wrap in February 2036).
  for (double unixMs : {631152000000.0, 1798761600123.0, 2208988800500.0}) {
    // For 2040 the seconds wrap: 2208988800 + 2208988800 - 4294967296 = 123010304, which FromNtp
    // has to read as era 1. Doubles of this size have steps below 0.0005 ms, so 0.001 is about as
    // tight as the check can be.
    EXPECT_NEAR(SntpClient::FromNtp(SntpClient::ToNtp(unixMs)), unixMs, 0.001) << unixMs;
  }
  EXPECT_EQ(SntpClient::ToNtp(0) >> 32, SntpClient::kUnixEpochNtpSeconds);
  // The upper 32 bits hold the seconds: 2085978496 + 2208988800 is exactly 2 to the power of 32,
  // which leaves 0.
  EXPECT_EQ(SntpClient::ToNtp(2085978496000.0) >> 32, 0u);  // 2036-02-07 06:28:16 UTC: era 1 begins
}

TEST(SntpClient, ServerTexts) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  // Port 123 is used when the text names none. An IPv6 address needs brackets to carry a port,
  // since the colons in a bare "::1" belong to the host; 99999 is over the port limit of 65535.
  const Case cases[] = {
      {"time.example.net", true, "time.example.net", 123}, {"127.0.0.1:5123", true, "127.0.0.1", 5123},
      {"[::1]:5123", true, "::1", 5123},                  {"::1", true, "::1", 123},
      {"host:", false, "", 0},                           {"host:99999", false, "", 0},
      {"[::1", false, "", 0},                            {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SntpOptions o;
    EXPECT_EQ(o.SetServer(c.text), c.ok) << c.text;
    // For rejected texts the table's host and port are only fillers, and what SetServer leaves in
    // the options is not checked.
    if (c.ok) {
      EXPECT_EQ(o.host, c.host);
      EXPECT_EQ(o.port, c.port);
    }
  }
}

}  // namespace
}  // namespace klotski
