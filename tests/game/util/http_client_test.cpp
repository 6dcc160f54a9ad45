// The game's HTTP client against a loopback server: replies on the main-thread queue, transfers
// side by side, time-outs, size caps, and the addresses it refuses to send to.
#include "game/util/http_client.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/main_thread_queue.hpp"

namespace klotski {
namespace {

using namespace std::chrono_literals;

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
      res.set_header("X-Seen-Accept", req.has_header("Accept") ? "yes" : "no");
      res.set_content(req.body, "text/plain");
    });
    // Answers only once /release has been asked for: two transfers must run side by side.
    server_.Get("/wait", [this](const httplib::Request&, httplib::Response& res) {
      // At most 500 waits of 10 ms, about five seconds, which stays under the 10000 ms time-out
      // that get sets by default.
      for (int i = 0; i < 500 && !released_; ++i) std::this_thread::sleep_for(10ms);
      res.set_content(released_ ? "released" : "gave up", "text/plain");
    });
    server_.Get("/release", [this](const httplib::Request&, httplib::Response& res) {
      released_ = true;
      res.set_content("ok", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the 200 ms time-out and the 100 ms deadline used below, so those must end the
      // transfer first.
      std::this_thread::sleep_for(1500ms);
      res.set_content("late", "text/plain");
    });
    // Binding first makes the port known before the thread starts; the system picks a free one.
    // The constructor then waits until the server runs, so that no request comes too early.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LoopbackServer() {
    // Stopping makes the listening call return. Joining first would wait for ever, and a thread
    // still joinable when destroyed ends the process.
    server_.stop();
    thread_.join();
  }
  std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Atomic because the /wait and /release handlers run on different server threads at the same
  // time.
  std::atomic<bool> released_{false};
};

HttpRequest get(std::string url, int timeoutMs = 10000) {
  HttpRequest r;
  r.url = std::move(url);
  r.timeoutMs = timeoutMs;
  return r;
}

// Runs the queue as the frame loop would until `done` or a few seconds have passed.
template <class Pred>
bool pump(engine::MainThreadQueue& q, Pred done) {
  // 500 rounds of 10 ms limit the wait to roughly five seconds, so a lost reply fails the test
  // rather than hanging it. The predicate is asked once more at the end to count what the last
  // round delivered.
  for (int i = 0; i < 500 && !done(); ++i) {
    q.runAll();
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

TEST(HttpClient, RepliesArriveOnTheQueueAndTheRequestIsSentAsGiven) {
  LoopbackServer server;
  auto queue = std::make_shared<engine::MainThreadQueue>();
  HttpClient client;
  std::optional<HttpResult> got;
  std::thread::id deliveredOn;
  HttpRequest post = get(server.url("/echo"));
  post.method = "POST";
  post.headers = {{"Content-Type", "application/json"}};
  post.body = R"({"a":1})";
  client.send(post, queue, [&](const HttpResult& r) {
                got = r;
                deliveredOn = std::this_thread::get_id();
              });
  // Nothing is delivered until the queue runs.
  ASSERT_TRUE(pump(*queue, [&] { return queue->size() > 0 || got.has_value(); }));
  EXPECT_FALSE(got.has_value());
  ASSERT_TRUE(pump(*queue, [&] { return got.has_value(); }));
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  ASSERT_TRUE(got->ok()) << got->error;
  EXPECT_EQ(got->response->statusCode, 200);
  EXPECT_EQ(got->response->body, R"({"a":1})");
  bool sawType = false, sawAccept = false;
  for (const auto& [name, value] : got->response->headers) {
    if (name == "X-Seen-Type") sawType = value == "application/json";
    if (name == "X-Seen-Accept") sawAccept = value == "yes";
  }
  EXPECT_TRUE(sawType);
  EXPECT_FALSE(sawAccept) << "no Accept header of libcurl's own";
  EXPECT_EQ(client.pending(), 0u);
}

TEST(HttpClient, TransfersRunSideBySide) {
  LoopbackServer server;
  auto queue = std::make_shared<engine::MainThreadQueue>();
  HttpClient client;
  std::string first, second;
  // Sent first on purpose: if transfers went one after the other, this one would hold up /release
  // and end as "gave up".
  client.send(get(server.url("/wait")), queue,
              [&](const HttpResult& r) { first = r.ok() ? r.response->body : r.error; });
  client.send(get(server.url("/release")), queue,
              [&](const HttpResult& r) { second = r.ok() ? r.response->body : r.error; });
  ASSERT_TRUE(pump(*queue, [&] { return !first.empty() && !second.empty(); }));
  EXPECT_EQ(first, "released");
  EXPECT_EQ(second, "ok");
}

TEST(HttpClient, TimeOutsSizeCapsAndDeadlinesEndATransferWithAReason) {
  LoopbackServer server;
  const auto start = std::chrono::steady_clock::now();
  const HttpResult slow = HttpClient::perform(get(server.url("/slow"), 200));
  EXPECT_FALSE(slow.ok());
  EXPECT_FALSE(slow.error.empty());
  // The server answers after 1500 ms, so finishing sooner shows that the time-out cut the wait
  // short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1400ms);

  HttpRequest capped = get(server.url("/big"));
  capped.maxResponseBytes = 1000;
  const HttpResult big = HttpClient::perform(capped);
  EXPECT_FALSE(big.ok());
  EXPECT_EQ(big.error, "reply larger than 1000 bytes");
  EXPECT_TRUE(HttpClient::perform(get(server.url("/big"))).ok());

  HttpRequest due = get(server.url("/slow"));
  // A deadline is a point in time and applies beside timeoutMs, which is still 10000 here. It has
  // an error text of its own.
  due.deadline = std::chrono::steady_clock::now() + 100ms;
  const HttpResult late = HttpClient::perform(due);
  EXPECT_FALSE(late.ok());
  EXPECT_EQ(late.error, "deadline passed");
}

TEST(HttpClient, PlainHttpOnlyToThisMachineAndOnlyHttpOrHttps) {
  struct Case {
    const char* url;
    bool refused;
  };
  for (const Case& c : {Case{"http://127.0.0.1:9/x", false}, Case{"http://127.8.9.10/x", false},
                        Case{"http://localhost:9/x", false}, Case{"http://[::1]:9/x", false},
                        Case{"https://klotski.invalid/x", false}, Case{"http://klotski.invalid/x", true},
                        Case{"http://127.0.0.1.klotski.invalid/x", true}, Case{"http://128.0.0.1/x", true},
                        Case{"file:///etc/passwd", true}, Case{"ftp://127.0.0.1/x", true}, Case{"not a url", true}}) {
    EXPECT_EQ(!HttpClient::refusal(c.url).empty(), c.refused) << c.url;
  }
  // A refused address is never tried: the reason comes back at once, through both forms.
  const HttpResult blocking = HttpClient::perform(get("http://klotski.invalid/x"));
  EXPECT_FALSE(blocking.ok());
  EXPECT_NE(blocking.error.find("https"), std::string::npos);
  auto queue = std::make_shared<engine::MainThreadQueue>();
  HttpClient client;
  std::string error;
  // Even an immediate refusal is delivered through the queue, so a caller has one path for
  // results.
  client.send(get("file:///etc/passwd"), queue, [&](const HttpResult& r) { error = r.error; });
  ASSERT_TRUE(pump(*queue, [&] { return !error.empty(); }));
  EXPECT_NE(error.find("scheme"), std::string::npos);
}

TEST(HttpClient, AClientGoneWithATransferRunningDeliversNothing) {
  LoopbackServer server;
  auto queue = std::make_shared<engine::MainThreadQueue>();
  bool called = false;
  {
    HttpClient client;
    client.send(get(server.url("/slow")), queue, [&](const HttpResult&) { called = true; });
    // Gives the transfer time to start. The answer is due after 1500 ms, so the client is
    // destroyed in the middle of it.
    std::this_thread::sleep_for(50ms);
  }  // returns without waiting for the server's answer
  std::this_thread::sleep_for(50ms);
  queue->runAll();
  EXPECT_FALSE(called);
}

TEST(HttpClient, EscapeKeepsOnlyUnreservedCharacters) {
  // Escaping works on bytes: 曹 is three bytes in UTF-8 and gives three groups. A space becomes
  // %20, not a plus sign.
  EXPECT_EQ(HttpClient::escape("aZ09-._~ /&=+\n曹"), "aZ09-._~%20%2F%26%3D%2B%0A%E6%9B%B9");
}

}  // namespace
}  // namespace klotski
