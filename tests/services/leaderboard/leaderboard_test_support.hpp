#pragma once
// Helpers for tests that talk to the leaderboard service: a temporary folder, a redis-server of
// the test's own on a free loopback port, a service on a virtual clock over either store, and a
// small API client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/json_io.hpp"
#include "engine/core/log.hpp"
#include "services/leaderboard/leaderboard_service.hpp"
#include "services/leaderboard/redis_leaderboard_store.hpp"
#include "services/leaderboard/sqlite_leaderboard_store.hpp"

namespace klotski::testing {

inline constexpr const char* kTitle = "TEST1";

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("klotski-lb-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A loopback port that was free a moment ago.
inline int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return port;
}

inline std::string findProgram(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/usr/sbin"}) {
    const std::string p = std::string(dir) + "/" + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// A child process, ended with SIGTERM (or SIGKILL) and reaped.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  bool start(const std::vector<std::string>& argv, const std::string& logFile = "/dev/null") {
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      if (FILE* f = std::fopen(logFile.c_str(), "w")) {
        ::dup2(fileno(f), 1);
        ::dup2(fileno(f), 2);
      }
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    return true;
  }
  void kill(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
  }
  // The exit status, after waiting.
  int wait() {
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  void stop(int sig = SIGTERM) {
    if (pid_ <= 0) return;
    kill(sig);
    wait();
  }
  pid_t pid() const { return pid_; }
  // False once the process has ended (it is then reaped).
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
  }

 private:
  pid_t pid_ = -1;
};

// redis-server on a free loopback port, without persistence, for one test.
class RedisServer {
 public:
  static std::string binary() { return findProgram("redis-server"); }

  // The URL of a running server, or empty (with a failed assertion) when it would not start.
  // The port was free a moment ago only: another program (another test's server, in a parallel
  // run) may take it first. Then ours exits, or the server that answers is not ours (it keeps
  // another folder); either way the next attempt takes another port. A busy machine may take
  // seconds to start it.
  std::string start() {
    for (int attempt = 0; attempt < 8; ++attempt) {
      port_ = freePort();
      process_ = std::make_unique<ChildProcess>();
      process_->start({binary(), "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                       "--appendonly", "no", "--dir", dir_.path().string(), "--loglevel", "warning"},
                      (dir_.path() / "redis.log").string());
      engine::LogCapture quiet;  // refused connections until it listens
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (process_->running() && std::chrono::steady_clock::now() < deadline) {
        if (RedisLeaderboardStore("127.0.0.1", port_).ok()) {
          if (ours()) return url();
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      process_.reset();
    }
    ADD_FAILURE() << "redis-server did not start";
    return {};
  }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

 private:
  // The server on the port keeps its data in this test's folder, and ours is still running.
  bool ours() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    std::string reply;
    const std::string ask = "*3\r\n$6\r\nCONFIG\r\n$3\r\nGET\r\n$3\r\ndir\r\n";
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, ask.data(), ask.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ask.size())) {
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n > 0) reply.assign(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    std::error_code ec;
    const std::string folder = std::filesystem::weakly_canonical(dir_.path(), ec).string();
    return process_->running() && reply.find(folder) != std::string::npos;
  }

  TempDir dir_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

// One API reply: the HTTP status and the envelope.
struct Reply {
  int status = 0;
  engine::Json body;
  std::string retryAfter;
  std::int32_t errorCode() const { return body.is_object() ? body.value("errorCode", 0) : -1; }
  bool ok() const { return body.is_object() && body.value("code", 0) == 200; }
  const engine::Json& data() const { return body.at("data"); }
};

class ApiClient {
 public:
  explicit ApiClient(int port) : client_("127.0.0.1", port) { client_.set_read_timeout(10); }
  Reply post(std::string_view path, const std::string& body, const std::string& ticket = {},
             const std::string& contentType = "application/json", const httplib::Headers& extra = {}) {
    httplib::Headers headers = extra;
    if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
    auto res = client_.Post(std::string(path).c_str(), headers, body, contentType.c_str());
    Reply r;
    if (!res) return r;
    r.status = res->status;
    r.retryAfter = res->get_header_value("Retry-After");
    r.body = engine::parseJsonText(res->body).value_or(engine::Json());
    return r;
  }
  Reply post(std::string_view path, const engine::Json& body, const std::string& ticket = {}) {
    return post(path, engine::dumpJson(body), ticket);
  }
  httplib::Client& raw() { return client_; }

 private:
  httplib::Client client_;
};

inline engine::Json loginBody(const std::string& device, bool create = true, bool accountInfo = true) {
  engine::Json j = {{"TitleId", kTitle}, {"AndroidDeviceId", device}, {"CreateAccount", create}};
  if (accountInfo) {
    GetPlayerCombinedInfoRequestParams p;
    p.GetUserAccountInfo = true;
    j["InfoRequestParameters"] = engine::toJson(p);
  }
  return j;
}

// A service on a virtual clock over a fresh store of the given kind, served on a free port.
struct ServiceUnderTest {
  explicit ServiceUnderTest(const std::string& storeKind, LeaderboardServiceOptions options = {}) {
    if (storeKind == "redis") {
      spec = redis.start();
    } else {
      spec = "sqlite:" + (dir.path() / "lb.db").string();
    }
    if (spec.empty()) return;
    std::string error;
    store = openLeaderboardStore(spec, options.maxStatValue, error);
    if (!store) {
      ADD_FAILURE() << error;
      return;
    }
    options.titleId = kTitle;
    if (options.wordListFile.empty())
      options.wordListFile = std::string(KLOTSKI_SOURCE_DIR) + "/assets/language/essword.dat";
    options.nowMs = [this] { return nowMs.load(); };
    service = std::make_unique<LeaderboardService>(options, *store);
    LeaderboardServerOptions http;
    // Idle connections hold the stop for their keep-alive time; 0 would make even a connection's
    // first request race its arrival.
    http.keepAliveSeconds = 1;
    server = std::make_unique<LeaderboardServer>(*service, http);
    port = server->start();
    if (port <= 0) ADD_FAILURE() << server->error();
  }
  ~ServiceUnderTest() {
    if (server) server->stop();
  }
  bool ready() const { return port > 0; }
  ApiClient client() const { return ApiClient(port); }
  void advanceSeconds(double s) { nowMs += static_cast<std::int64_t>(s * 1000); }

  TempDir dir;
  RedisServer redis;
  std::string spec;
  std::atomic<std::int64_t> nowMs{1'800'000'000'000};
  std::unique_ptr<LeaderboardStore> store;
  std::unique_ptr<LeaderboardService> service;
  std::unique_ptr<LeaderboardServer> server;
  int port = -1;
};

}  // namespace klotski::testing
