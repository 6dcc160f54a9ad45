/*
 * Serves HTTPS on loopback with one accepting thread, a fixed set of workers and one thread for
 * overload answers. The accepting thread puts a connection in the worker queue or the overload
 * queue, or closes it, by counters that share one mutex with both queues. A worker does the TLS
 * handshake, reads and parses one request, calls the handler and sends one reply. The overload
 * thread steps many connections in turn, giving them the same 503 text. stop() sets a flag, wakes
 * the threads and joins them before it closes the descriptors they use.
 */
#include "services/verification/bounded_https_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <exception>

namespace klotski {
namespace {

using Clock = std::chrono::steady_clock;

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative values, which a plain char
           // above 127 can have.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". A "%" without two hex digits
// after it is kept as it stands: "5%" and "%zz" come out unchanged.
std::string decode(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else if (plusIsSpace && s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A status without a case here still goes out with its number, but with the phrase "Unknown".
const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

ServedReply plain(int status, std::string text) {
  return ServedReply{status, {}, std::move(text) + "\n", "text/plain; charset=utf-8"};
}

// The parsed head, or an error reply.
bool parseHead(std::string_view head, ServedRequest& req, ServedReply& error) {
  // The caller passes the head with the line break of its last line, so this search succeeds even
  // for a request without headers.
  const std::size_t lineEnd = head.find("\r\n");
  const std::string_view line = head.substr(0, lineEnd);
  const std::size_t sp1 = line.find(' ');
  const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  // The line must hold exactly two spaces and a non-empty method; "GET  /a HTTP/1.1", with a
  // doubled space, has three and is refused.
  if (sp1 == 0 || sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos ||
      line.substr(sp2 + 1).rfind("HTTP/1.", 0) != 0) {
    error = plain(400, "malformed request line");
    return false;
  }
  req.method = std::string(line.substr(0, sp1));
  const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::size_t q = target.find('?');
  req.path = decode(target.substr(0, q), false);
  if (q != std::string_view::npos) {
    // The query is split at "&" and "=" before decoding, so an encoded "%26" or "%3D" stays inside
    // its value. "a=1&&b" gives a the value "1" and b an empty one; the empty pair between them is
    // skipped.
    std::string_view query = target.substr(q + 1);
    while (!query.empty()) {
      const std::size_t amp = query.find('&');
      const std::string_view pair = query.substr(0, amp);
      if (!pair.empty()) {
        const std::size_t eq = pair.find('=');
        req.params.emplace(decode(pair.substr(0, eq), true),
                           eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1), true));
      }
      if (amp == std::string_view::npos) break;
      query.remove_prefix(amp + 1);
    }
  }
  std::size_t at = lineEnd + 2;
  while (at < head.size()) {
    const std::size_t end = head.find("\r\n", at);
    const std::string_view h = head.substr(at, end - at);
    at = end == std::string_view::npos ? head.size() : end + 2;
    if (h.empty()) break;
    const std::size_t colon = h.find(':');
    // A line without a colon gets an empty name, so the one test below refuses it together with
    // ":x" and "Host : x".
    const std::string_view name = colon == std::string_view::npos ? std::string_view() : h.substr(0, colon);
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos) {
      error = plain(400, "malformed header line");
      return false;
    }
    req.headers.emplace_back(std::string(name), std::string(trim(h.substr(colon + 1))));
  }
  return true;
}

// Waits until fd is ready for the events, the deadline passes or the server stops.
bool waitReady(int fd, short events, Clock::time_point deadline, const std::atomic<bool>& stopping) {
  for (;;) {
    if (stopping) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    // Sleeps at most 100 ms at a time, so a stop is noticed soon although nothing happens on this
    // socket. With 250 ms left it waits 100, 100 and then about 50. An interrupted poll goes round
    // again with the time left worked out afresh.
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
    // Errors and hang-ups count as ready too; the SSL call that follows finds out which it was.
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// One TLS connection on a non-blocking socket, every call bounded by the deadline.
class Connection {
 public:
  // Takes over fd: the destructor closes it on every way out of serve(). ssl_ may be null here,
  // which handshake() reports as a failure, so it must succeed before read() or writeAll() is
  // called.
  Connection(SSL_CTX* ctx, int fd, Clock::time_point deadline, const std::atomic<bool>& stopping)
      : fd_(fd), deadline_(deadline), stopping_(stopping), ssl_(SSL_new(ctx)) {
    if (ssl_) SSL_set_fd(ssl_, fd_);
  }
  ~Connection() {
    if (ssl_) {
      if (open_) SSL_shutdown(ssl_);  // one try: the peer's answer is not waited for
      SSL_free(ssl_);
    }
    ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool handshake() {
    open_ = ssl_ && io([this] { return SSL_accept(ssl_); }) > 0;
    return open_;
  }
  // Bytes read (0 when the peer closed), or -1 on error or past the deadline.
  long read(char* buf, std::size_t n) {
    return io([&] { return SSL_read(ssl_, buf, static_cast<int>(std::min<std::size_t>(n, 1 << 20))); });
  }
  bool writeAll(std::string_view data) {
    while (!data.empty()) {
      // The cap of 1 MiB keeps the length within an int. Fewer bytes than asked may be taken, so
      // the loop drops what was sent and goes on with the rest.
      const long n = io([&] { return SSL_write(ssl_, data.data(), static_cast<int>(std::min<std::size_t>(data.size(), 1 << 20))); });
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

 private:
  template <class Op>
  long io(Op op) {
    for (;;) {
      // SSL_get_error also looks at this thread's error queue. An error left there by an earlier
      // connection could make a mere "want read" look like a failure.
      ERR_clear_error();
      const int n = op();
      if (n > 0) return n;
      const int err = SSL_get_error(ssl_, n);
      // The direction to wait for comes from OpenSSL and not from the operation, since a TLS read
      // may have to write first and a write may have to read.
      if (err == SSL_ERROR_WANT_READ) {
        if (!waitReady(fd_, POLLIN, deadline_, stopping_)) return -1;
      } else if (err == SSL_ERROR_WANT_WRITE) {
        if (!waitReady(fd_, POLLOUT, deadline_, stopping_)) return -1;
      } else if (err == SSL_ERROR_ZERO_RETURN) {
        return 0;
      } else {
        open_ = false;  // a failed connection is not shut down cleanly
        return -1;
      }
    }
  }

  int fd_;
  Clock::time_point deadline_;
  const std::atomic<bool>& stopping_;
  SSL* ssl_;
  // True from a completed handshake until a fatal error; it tells the destructor whether a TLS
  // close message may still be sent.
  bool open_ = false;
};

// Content-Length is written for an empty body too, as 0, so the client knows that nothing follows.
// It and "Connection: close" are added here, so handlers need not supply them.
std::string replyText(const ServedReply& reply) {
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
  if (!reply.body.empty()) out += "Content-Type: " + reply.contentType + "\r\n";
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
  out += reply.body;
  return out;
}

bool sendReply(Connection& c, const ServedReply& reply) { return c.writeAll(replyText(reply)); }

}  // namespace

std::string ServedRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (sameName(k, name)) return v;
  }
  return {};
}

bool ServedRequest::hasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
}

BoundedHttpsServer::BoundedHttpsServer(X509* certificate, EVP_PKEY* key, Limits limits, Handler handler)
    : limits_(limits), handler_(std::move(handler)) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (ctx && SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) == 1 && SSL_CTX_use_certificate(ctx, certificate) == 1 &&
      SSL_CTX_use_PrivateKey(ctx, key) == 1 && SSL_CTX_check_private_key(ctx) == 1) {
    // Partial writes let SSL_write return after a part of the data has gone; the second mode
    // allows a retry from another buffer address.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    ctx_ = ctx;
  } else {
    // ctx_ stays null, which valid() and start() report. Freeing a null context does nothing, so
    // this branch also covers a failed SSL_CTX_new.
    SSL_CTX_free(ctx);
  }
}

BoundedHttpsServer::~BoundedHttpsServer() {
  // The threads use ctx_, so they must be gone before it is freed.
  stop();
  SSL_CTX_free(ctx_);
}

int BoundedHttpsServer::start(int port) {
  if (!threads_.empty()) return port_;  // already serving
  if (!ctx_) return -1;
  ::signal(SIGPIPE, SIG_IGN);
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return -1;
  const int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // getsockname replaces a requested port 0 with the one the system chose. When a step fails,
  // stop() closes what was opened so far and skips descriptors that are still -1.
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 128) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    stop();
    return -1;
  }
  port_ = ntohs(addr.sin_port);
  stopping_ = false;
  idleWorkers_ = std::max(limits_.workers, 1);
  // Workers lower idleWorkers_ only when they take a connection, and none can arrive before
  // acceptLoop starts, last. The loop bound therefore holds still while the workers are created.
  for (int i = 0; i < idleWorkers_; ++i) threads_.emplace_back([this] { workerLoop(); });
  threads_.emplace_back([this] { busyLoop(); });
  threads_.emplace_back([this] { acceptLoop(); });
  return port_;
}

void BoundedHttpsServer::stop() {
  {
    // The flag is set under the mutex so that a thread between testing its condition and going to
    // sleep cannot miss the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workCv_.notify_all();
  busyCv_.notify_all();
  if (wakeFds_[1] >= 0) {
    // Nobody reads this byte, so the pipe stays readable and wakes both the accept loop and the
    // busy loop.
    const char c = 0;
    [[maybe_unused]] const auto n = ::write(wakeFds_[1], &c, 1);
  }
  // Joins every thread, so stop() must not be called from the handler: a worker cannot join
  // itself.
  for (auto& t : threads_) t.join();
  threads_.clear();
  // Connections still queued were never handed to a Connection or an Answer, so their descriptors
  // are closed here.
  for (int fd : work_) ::close(fd);
  for (int fd : busy_) ::close(fd);
  work_.clear();
  busy_.clear();
  busyCount_ = 0;
  for (int* fd : {&listenFd_, &wakeFds_[0], &wakeFds_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void BoundedHttpsServer::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (stopping_ || (fds[1].revents & POLLIN)) return;
    if (!(fds[0].revents & POLLIN)) continue;
    // Non-blocking is required: the SSL calls must return "want read" or "want write" for the
    // deadlines to work.
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    std::unique_lock lock(mutex_);
    // Queues no more connections than there are idle workers, so none waits for another request to
    // end. With 8 workers and 3 of them serving, 5 are idle and at most 5 connections are queued.
    if (work_.size() < static_cast<std::size_t>(idleWorkers_)) {
      work_.push_back(fd);
      lock.unlock();
      workCv_.notify_one();
    } else if (busyCount_ < limits_.maxBusyConnections) {
      busy_.push_back(fd);
      ++busyCount_;
      lock.unlock();
      busyCv_.notify_one();
    } else {
      lock.unlock();
      ::close(fd);  // past every queue: the cheapest answer there is
    }
  }
}

void BoundedHttpsServer::workerLoop() {
  for (;;) {
    int fd;
    {
      std::unique_lock lock(mutex_);
      workCv_.wait(lock, [&] { return stopping_ || !work_.empty(); });
      // Tested before the queue, so connections still waiting at a stop are left for stop() to
      // close.
      if (stopping_) return;
      fd = work_.front();
      work_.pop_front();
      // Changes under the same lock as the pop; otherwise acceptLoop could count this worker as
      // idle with its connection already gone from the queue.
      --idleWorkers_;
    }
    serve(fd);
    std::lock_guard lock(mutex_);
    ++idleWorkers_;
  }
}

// Every overload answer under way, driven side by side on non-blocking sockets: a handshake,
// one short reply, a close.
void BoundedHttpsServer::busyLoop() {
  struct Answer {
    int fd;
    SSL* ssl;
    Clock::time_point deadline;
    bool handshaken = false;
    std::size_t sent = 0;
    short events = POLLIN;
  };
  ServedReply busy = plain(503, "busy, try again");
  busy.headers.emplace_back("Retry-After", "1");
  const std::string text = replyText(busy);
  std::vector<Answer> answers;
  // Takes mutex_ itself, so it must be called without the lock. Lowering busyCount_ makes room for
  // acceptLoop to queue another overload connection.
  auto finish = [this](Answer& a, bool clean) {
    if (clean) SSL_shutdown(a.ssl);
    SSL_free(a.ssl);
    ::close(a.fd);
    std::lock_guard lock(mutex_);
    --busyCount_;
  };
  while (!stopping_) {
    {
      std::unique_lock lock(mutex_);
      // Sleeps here only with no answer under way; otherwise the short poll at the end of the loop
      // does the waiting.
      if (answers.empty()) busyCv_.wait(lock, [&] { return stopping_ || !busy_.empty(); });
      if (stopping_) break;
      while (!busy_.empty()) {
        const int fd = busy_.front();
        busy_.pop_front();
        SSL* ssl = SSL_new(ctx_);
        if (!ssl) {
          ::close(fd);
          --busyCount_;
          continue;
        }
        SSL_set_fd(ssl, fd);
        answers.push_back({fd, ssl, Clock::now() + std::chrono::milliseconds(limits_.busyTimeoutMs)});
      }
    }
    // Step every answer as far as its socket allows.
    for (std::size_t i = 0; i < answers.size();) {
      Answer& a = answers[i];
      bool done = false, clean = false;
      for (;;) {
        ERR_clear_error();
        const int n = a.handshaken ? SSL_write(a.ssl, text.data() + a.sent, static_cast<int>(text.size() - a.sent))
                                   : SSL_accept(a.ssl);
        if (n > 0) {
          if (!a.handshaken) {
            // Goes straight on to the write, since the socket may already accept the reply.
            a.handshaken = true;
            continue;
          }
          a.sent += static_cast<std::size_t>(n);
          if (a.sent < text.size()) continue;
          done = clean = true;
          break;
        }
        const int err = SSL_get_error(a.ssl, n);
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
          a.events = err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
          // The deadline is looked at when the socket makes the answer wait, so a reply that can
          // go out now still does.
          done = Clock::now() >= a.deadline;
        } else {
          done = true;
        }
        break;
      }
      if (done) {
        finish(a, clean);
        // The last answer fills the gap and i stays, so the moved one is stepped next.
        answers[i] = answers.back();
        answers.pop_back();
      } else {
        ++i;
      }
    }
    if (answers.empty()) continue;
    std::vector<pollfd> fds;
    fds.reserve(answers.size() + 1);
    for (const Answer& a : answers) fds.push_back({a.fd, a.events, 0});
    fds.push_back({wakeFds_[0], POLLIN, 0});
    ::poll(fds.data(), fds.size(), 20);  // short, to take up new connections and notice deadlines
  }
  for (Answer& a : answers) finish(a, false);
}

void BoundedHttpsServer::serve(int fd) {
  // Set once and shared by handshake, reads and writes, so a client that trickles bytes does not
  // gain time with each one.
  const auto deadline = Clock::now() + std::chrono::milliseconds(limits_.requestTimeoutMs);
  Connection c(ctx_, fd, deadline, stopping_);
  if (!c.handshake()) return;
  // The head, up to the blank line, within its cap.
  std::string data;
  std::size_t headEnd = std::string::npos;
  char buf[4096];
  while (headEnd == std::string::npos) {
    // Past this size the head is too long wherever it ends. With a cap of 16384 and 16388 bytes
    // read, a blank line can start at offset 16385 at the earliest, which makes a head of 16387
    // bytes.
    if (data.size() > limits_.maxHeadBytes + 3) {
      sendReply(c, plain(431, "the request line and headers pass " + std::to_string(limits_.maxHeadBytes) + " bytes"));
      return;
    }
    const long n = c.read(buf, sizeof buf);
    if (n <= 0) return;  // closed, failed or too slow: nothing to answer
    // Steps back three bytes because the four-byte end mark may be split between reads, as
    // "\r\n\r" and then "\n".
    const std::size_t from = data.size() < 3 ? 0 : data.size() - 3;
    data.append(buf, static_cast<std::size_t>(n));
    headEnd = data.find("\r\n\r\n", from);
  }
  // One read can bring both the excess and the blank line, so the cap is tested again on the exact
  // length, the last header's line break included.
  if (headEnd + 2 > limits_.maxHeadBytes) {
    sendReply(c, plain(431, "the request line and headers pass " + std::to_string(limits_.maxHeadBytes) + " bytes"));
    return;
  }
  ServedRequest req;
  ServedReply reply;
  if (!parseHead(std::string_view(data).substr(0, headEnd + 2), req, reply)) {
    sendReply(c, reply);
    return;
  }
  if (req.hasHeader("Transfer-Encoding")) {
    sendReply(c, plain(501, "Transfer-Encoding is not supported"));
    return;
  }
  std::size_t bodyLength = 0;
  if (req.hasHeader("Content-Length")) {
    const std::string v = req.header("Content-Length");
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), bodyLength);
    // The number must fill the whole value: "12a", "+5", "-1", an empty value and one too large
    // for size_t are all refused.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
      sendReply(c, plain(400, "malformed Content-Length"));
      return;
    }
    if (bodyLength > limits_.maxBodyBytes) {
      sendReply(c, plain(413, "the body passes " + std::to_string(limits_.maxBodyBytes) + " bytes"));
      return;
    }
  }
  // The body is read so that the reply is not lost to a reset, and dropped.
  std::size_t have = data.size() - (headEnd + 4);
  // Part of the body may have come with the head: of 10 bytes declared with 4 already here, 6 are
  // still read.
  while (have < bodyLength) {
    const long n = c.read(buf, std::min(sizeof buf, bodyLength - have));
    if (n <= 0) return;
    have += static_cast<std::size_t>(n);
  }
  try {
    reply = handler_(req);
  } catch (const std::exception&) {
    reply = plain(500, "internal error");
  }
  sendReply(c, reply);
}

}  // namespace klotski
