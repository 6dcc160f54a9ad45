#pragma once
// The game's one HTTP client (libcurl): the leaderboard client, the logger's error reports and
// the verification client all send through it.
//
//   // Asynchronous: the transfer runs on the client's worker thread; the reply is posted to the
//   // main-thread queue and delivered at the start of a frame.
//   klotski::HttpRequest r{.method = "POST", .url = endpoint + "/Client/GetLeaderboard",
//                          .headers = {{"Content-Type", "application/json"}}, .body = json};
//   klotski::HttpClient::shared().send(std::move(r), scene.mainThreadQueue(),
//                                      [](const klotski::HttpResult& reply) { ... });
//   // Blocking, on the calling thread (a worker of its own, or the verification request, which
//   // holds the main thread by design):
//   klotski::HttpResult reply = klotski::HttpClient::perform(request);
//
// Every transfer has a time-out (connecting and the whole exchange). Server certificates are
// always verified (the system's trust store, or the CA file of the request). Only http and https
// are spoken, and plain http only to this machine (localhost, 127.0.0.0/8, ::1); redirects are
// not followed. The client logs nothing: addresses and bodies may hold what a log must not show,
// so callers log what they may.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
class MainThreadQueue;
}

namespace klotski {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";  // GET, HEAD, POST, PUT, DELETE, ...
  std::string url;
  HttpHeaders headers;  // sent as given, in order (an empty value is sent empty); libcurl adds no Accept,
                        // Content-Type or Expect of its own
  std::string body;     // sent for methods other than GET and HEAD
  int timeoutMs = 10000;
  std::string caFile;   // empty: the system's trust store; otherwise only this authority
  std::size_t maxResponseBytes = std::size_t{1} << 20;
  // Gives up at this moment even if the time-out is later.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

struct HttpResponse {
  long statusCode = 0;
  std::string method;   // the request's method
  HttpHeaders headers;  // of the final response, in order
  std::string body;
};

// A response of any status, or none with the reason (no connection, time-out, refused
// certificate or address, reply too large).
struct HttpResult {
  std::optional<HttpResponse> response;
  std::string error;
  bool ok() const { return response.has_value(); }
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResult&)>;

  HttpClient();
  // Stops the worker; transfers still running are abandoned and their callbacks never run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The game's client, created on first use and kept until the program ends.
  static HttpClient& shared();
  // Sets libcurl up once per process (call before other static objects that use it at exit).
  static void initLibrary();

  // Blocking, on the calling thread.
  static HttpResult perform(const HttpRequest& request);

  // Runs the transfer on the worker (several side by side) and posts the callback to the queue.
  // When the queue has gone the reply is dropped.
  void send(HttpRequest request, std::shared_ptr<engine::MainThreadQueue> queue, Callback done);
  // Transfers queued or running.
  std::size_t pending() const;

  // Percent-encoding of every byte but A-Z a-z 0-9 - . _ ~ (for addresses and form bodies).
  static std::string escape(std::string_view text);

  // Why a request may not be sent (scheme, plain http away from this machine), or empty.
  static std::string refusal(std::string_view url);

 private:
  struct Job;
  void workerLoop();

  mutable std::mutex mutex_;
  std::deque<std::unique_ptr<Job>> queued_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  void* multi_ = nullptr;  // the worker's libcurl multi handle
  std::thread worker_;
};

}  // namespace klotski
