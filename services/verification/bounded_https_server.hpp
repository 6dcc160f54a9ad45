#pragma once
// A small HTTPS/1.1 server for the local stand-in services, built so that no client can hold it:
// one request a connection, every connection on loopback only, and hard limits on what a client
// may cost.
//   - The whole request, from the TLS handshake to the reply, must be done within a deadline; a
//     client that sends nothing, or trickles a byte at a time, is cut off when it passes.
//   - The request line and headers together are capped (431 above), and so is a body (413 when
//     its declared length is above the cap, before any of it is read); bodies are read and
//     dropped, never kept.
//   - A fixed number of workers serve requests. A connection that finds them all busy is answered
//     "503 Service Unavailable" at once by one thread that answers many such connections side by
//     side, each under a short deadline of its own (so silent clients cannot queue up in front of
//     the answers); past its own limit of connections, a connection is closed at once.
//
//   klotski::BoundedHttpsServer server(cert, key, {}, [](const klotski::ServedRequest& r) {
//     return klotski::ServedReply{200, {}, "hello", "text/plain"};
//   });
//   int port = server.start();   // 127.0.0.1, any free port
//   server.stop();               // also done by the destructor
//
// The handler runs on the worker threads, several at once. SIGPIPE is ignored once a server
// starts (a client that hangs up must not end the process).
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct ssl_ctx_st;

namespace klotski {

struct ServedRequest {
  std::string method;
  std::string path;                                // percent-decoded, without the query
  std::multimap<std::string, std::string> params;  // the query, decoded ("+" is a space)
  std::vector<std::pair<std::string, std::string>> headers;  // in the order received

  // The first value of a header, by name in any case; empty when absent.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
};

struct ServedReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType;  // sent when the body is not empty
};

class BoundedHttpsServer {
 public:
  struct Limits {
    std::size_t maxHeadBytes = 16 * 1024;  // request line and headers
    std::size_t maxBodyBytes = 64 * 1024;
    int requestTimeoutMs = 5000;  // handshake, request and reply of one connection
    int workers = 8;              // requests served at once
    int busyTimeoutMs = 1000;     // the same deadline for an overload answer
    std::size_t maxBusyConnections = 64;  // overload answers under way at once
  };
  using Handler = std::function<ServedReply(const ServedRequest&)>;

  // Keeps its own references to the certificate and key.
  BoundedHttpsServer(X509* certificate, EVP_PKEY* key, Limits limits, Handler handler);
  ~BoundedHttpsServer();
  BoundedHttpsServer(const BoundedHttpsServer&) = delete;
  BoundedHttpsServer& operator=(const BoundedHttpsServer&) = delete;

  // The certificate and key could be used.
  bool valid() const { return ctx_ != nullptr; }
  // Binds 127.0.0.1 (port 0: any free port) and starts serving. The port, or -1.
  int start(int port = 0);
  void stop();
  int port() const { return port_; }

 private:
  void acceptLoop();
  void workerLoop();
  void busyLoop();
  void serve(int fd);

  ssl_ctx_st* ctx_ = nullptr;
  Limits limits_;
  Handler handler_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable workCv_;
  std::condition_variable busyCv_;
  std::deque<int> work_;
  std::deque<int> busy_;    // waiting to be taken up by the busy loop
  std::size_t busyCount_ = 0;  // queued or being answered
  int idleWorkers_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace klotski
