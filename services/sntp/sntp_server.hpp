#pragma once
// A small SNTP server on loopback UDP, for tests of the network-time client: it answers each
// request with its clock (the device clock shifted by an offset) or with one of the faults a
// client must refuse.
//
//   SntpServer server;                         // answers good replies
//   int port = server.start();                 // 127.0.0.1, a free port
//   server.setOffsetMs(86'400'000);            // "tomorrow"
//   server.setReply(SntpServer::Reply::KissOfDeath);
//   server.stop();                             // also done by the destructor
//
// Thread-safe: the setters may be called while the server runs on its thread.
#include <atomic>
#include <cstdint>
#include <thread>

namespace klotski {

class SntpServer {
 public:
  enum class Reply : int {
    Good,            // mode 4, stratum 1, our transmit time echoed
    WrongOrigin,     // a good reply whose originate time is not the request's
    KissOfDeath,     // stratum 0 with the code "RATE"
    Unsynchronised,  // leap indicator 3
    ClientMode,      // mode 3 instead of 4
    ZeroTransmit,    // transmit time 0
    Silent,          // no reply at all
  };

  SntpServer() = default;
  ~SntpServer();
  SntpServer(const SntpServer&) = delete;
  SntpServer& operator=(const SntpServer&) = delete;

  // Binds 127.0.0.1 (port 0: any free port) and serves on a thread. The port, or -1.
  int start(int port = 0);
  void stop();
  int port() const { return port_; }

  void setOffsetMs(double offsetMs) { offsetMs_.store(offsetMs); }
  void setReply(Reply reply) { reply_.store(static_cast<int>(reply)); }
  // Requests received so far.
  int requests() const { return requests_.load(); }

 private:
  void serve();

  int fd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = -1;
  std::thread thread_;
  std::atomic<double> offsetMs_{0};
  std::atomic<int> reply_{static_cast<int>(Reply::Good)};
  std::atomic<int> requests_{0};
};

}  // namespace klotski
