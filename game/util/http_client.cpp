/*
 * Sends HTTP requests through libcurl, either blocking in perform or on one background thread that
 * send feeds. Both ways share the same steps: prepare checks the address and configures a handle,
 * the callbacks fill a Transfer, and finish turns the outcome into an HttpResult. Jobs reach the
 * worker through queued_ and their results leave as tasks posted to the MainThreadQueue given with
 * the request. mutex_ guards queued_, running_, stopping_ and worker_; between construction and
 * destruction other threads touch the multi handle just to wake it.
 */
#include "game/util/http_client.hpp"

#include <curl/curl.h>

#include <cctype>

#include "engine/core/main_thread_queue.hpp"

namespace klotski {
namespace {

using Clock = std::chrono::steady_clock;

// One transfer's state: what libcurl reads and writes while it runs.
struct Transfer {
  // The handle keeps raw pointers to this object, its body bytes, header list and error buffer, so
  // a Transfer must stay at one address and outlive the handle's use of it.
  HttpRequest request;
  HttpResponse response;
  bool bodyTooLarge = false;
  curl_slist* headerList = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  ~Transfer() { curl_slist_free_all(headerList); }
};

// The limit is tested before appending, so a body of exactly maxResponseBytes passes. With a limit
// of 10 and 8 bytes held, a block of 3 makes 11 and stops the transfer.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->response.body.size() + n > t->request.maxResponseBytes) {
    t->bodyTooLarge = true;
    return 0;  // makes libcurl stop with a write error
  }
  t->response.body.append(data, n);
  return n;
}

// libcurl passes one complete header line per call and treats a return value other than n as a
// failure, so skipped lines return n too. Repeated headers stay separate entries in order of
// arrival.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    t->response.headers.clear();  // an interim (1xx) response's headers are not the reply's
    return n;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  t->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  return n;
}

// A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, which finish reports as
// "deadline passed".
int abortAfterDeadline(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return Clock::now() > static_cast<Transfer*>(user)->request.deadline ? 1 : 0;
}

// The casts matter: std::tolower is undefined for negative values, which a plain char above 127
// can be.
bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool hasHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [n, v] : headers)
    if (sameText(n, name)) return true;
  return false;
}

bool isLoopbackHost(std::string_view host) {
  if (sameText(host, "localhost") || host == "[::1]" || host == "::1") return true;
  // 127.0.0.0/8 written as four decimal parts.
  if (!host.starts_with("127.")) return false;
  int parts = 2;  // "127" and the part after its dot
  for (char c : host.substr(4)) {
    if (c == '.') ++parts;
    else if (c < '0' || c > '9') return false;
  }
  return parts == 4;
}

// Sets the transfer up on the handle; an error text when it may not be sent.
std::string prepare(CURL* c, Transfer& t) {
  // This comes before the handle is configured, so a refused address causes no network traffic.
  if (std::string why = HttpClient::refusal(t.request.url); !why.empty()) return why;
  const HttpRequest& r = t.request;
  curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A 3xx reply is returned to the caller as it is. Following it here would contact an address
  // that refusal has not checked.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // libcurl reads 0 as "no limit" for the whole transfer and as its long default for connecting,
  // so zero and negative values become 1 ms.
  const long timeout = r.timeoutMs > 0 ? r.timeoutMs : 1;
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!r.caFile.empty()) {
    // Only the configured authority is trusted, not the system folder besides it.
    curl_easy_setopt(c, CURLOPT_CAINFO, r.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }
  if (r.url.starts_with("http://")) curl_easy_setopt(c, CURLOPT_NOPROXY, "*");  // this machine: never via a proxy

  t.response.method = r.method;
  if (r.method == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (r.method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    if (r.method == "POST") curl_easy_setopt(c, CURLOPT_POST, 1L);
    else curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.method == "POST" || !r.body.empty()) {
      // The explicit size lets a body contain zero bytes, which libcurl would otherwise take as
      // its end. An empty POST passes through here too, since without POSTFIELDS libcurl would ask
      // a read callback for the body. POSTFIELDS is not copied, so the request must stay unchanged
      // until the transfer ends.
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.body.data());
    }
  }
  const auto append = [&t](const std::string& line) { t.headerList = curl_slist_append(t.headerList, line.c_str()); };
  // Without these libcurl would add "Accept: */*", a form "Content-Type" for bodies and the
  // 100-continue handshake for larger ones.
  if (!hasHeader(r.headers, "Accept")) append("Accept:");
  if (!hasHeader(r.headers, "Content-Type")) append("Content-Type:");
  append("Expect:");
  for (const auto& [name, value] : r.headers) append(value.empty() ? name + ";" : name + ": " + value);  // "Name;" sends it empty
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, t.headerList);

  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t.errorText);
  // time_point::max() stands for no deadline. The progress callback is off by default in libcurl,
  // hence the NOPROGRESS switch.
  if (r.deadline != Clock::time_point::max()) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, abortAfterDeadline);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  return {};
}

// An HTTP status such as 404 or 500 is still a response; error is for transfers that failed.
// bodyTooLarge is tested first because libcurl reports that case merely as a write error. The
// response is moved out, so this works once per Transfer.
HttpResult finish(CURL* c, CURLcode rc, Transfer& t) {
  HttpResult result;
  if (rc != CURLE_OK) {
    if (t.bodyTooLarge) result.error = "reply larger than " + std::to_string(t.request.maxResponseBytes) + " bytes";
    else if (rc == CURLE_ABORTED_BY_CALLBACK) result.error = "deadline passed";
    else result.error = t.errorText[0] ? t.errorText : curl_easy_strerror(rc);
    return result;
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  t.response.statusCode = status;
  result.response = std::move(t.response);
  return result;
}

}  // namespace

struct HttpClient::Job {
  Transfer transfer;
  std::shared_ptr<engine::MainThreadQueue> queue;
  Callback done;
  CURL* easy = nullptr;
  // The handle is released before the transfer member is destroyed, because it still refers to the
  // header list there. A handle added to the multi handle must be removed from it first.
  ~Job() {
    if (easy) curl_easy_cleanup(easy);
  }
};

void HttpClient::initLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Works byte by byte, so a space (0x20) becomes "%20" and a two-byte UTF-8 character becomes two
// escapes. The unsigned cast keeps the table index from going negative.
std::string HttpClient::escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string HttpClient::refusal(std::string_view url) {
  initLibrary();
  CURLU* u = curl_url();
  if (!u) return "out of memory";
  std::string why;
  char* scheme = nullptr;
  char* host = nullptr;
  const std::string text(url);
  if (curl_url_set(u, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    why = "not a valid address";
  } else if (!sameText(scheme, "http") && !sameText(scheme, "https")) {
    why = std::string("the scheme ") + scheme + " is not spoken (http and https only)";
  } else if (curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    why = "not a valid address";
  } else if (sameText(scheme, "http") && !isLoopbackHost(host)) {
    why = "plain http is allowed only to this machine; use https";
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  return why;
}

HttpResult HttpClient::perform(const HttpRequest& request) {
  initLibrary();
  Transfer t;
  t.request = request;
  CURL* c = curl_easy_init();
  if (!c) return HttpResult{std::nullopt, "no transfer handle"};
  HttpResult result;
  if (std::string why = prepare(c, t); !why.empty()) result.error = std::move(why);
  else result = finish(c, curl_easy_perform(c), t);
  curl_easy_cleanup(c);
  return result;
}

HttpClient::HttpClient() {
  initLibrary();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  std::thread worker;
  {
    // The worker is moved out under the lock but joined after it is released, since the loop needs
    // the same mutex to see stopping_. The wakeup spares the join a wait for the poll timeout.
    // Jobs still queued are dropped without a callback.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    worker = std::move(worker_);
  }
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
  if (worker.joinable()) worker.join();
  queued_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::shared() {
  static HttpClient client;
  return client;
}

// A job leaves this count once its result has been posted, so 0 doesn't mean that the callbacks
// have run.
std::size_t HttpClient::pending() const {
  std::lock_guard lock(mutex_);
  return queued_.size() + running_;
}

void HttpClient::send(HttpRequest request, std::shared_ptr<engine::MainThreadQueue> queue, Callback done) {
  auto job = std::make_unique<Job>();
  job->transfer.request = std::move(request);
  job->queue = std::move(queue);
  job->done = std::move(done);
  {
    std::lock_guard lock(mutex_);
    // The job is dropped here and done is not called. Otherwise the first send starts the worker
    // thread.
    if (stopping_ || !multi_) return;
    queued_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::workerLoop() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Job>> active;
  const auto deliver = [](Job& job, HttpResult result) {
    if (!job.queue || !job.done) return;
    job.queue->post([done = std::move(job.done), result = std::move(result)] { done(result); });
  };
  for (;;) {
    std::deque<std::unique_ptr<Job>> fresh;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      fresh.swap(queued_);
      // Raised under the same lock as the swap, so pending() can't miss jobs on their way from
      // queued_ to active.
      running_ += fresh.size();
    }
    for (auto& job : fresh) {
      job->easy = curl_easy_init();
      std::string why = job->easy ? prepare(job->easy, job->transfer) : "no transfer handle";
      if (!why.empty()) {
        deliver(*job, HttpResult{std::nullopt, std::move(why)});
        std::lock_guard lock(mutex_);
        --running_;
        continue;
      }
      // The raw pointer leads from a finished handle back to its job. It stays valid when the
      // unique_ptr moves into active, because the Job itself remains in place on the heap.
      curl_easy_setopt(job->easy, CURLOPT_PRIVATE, job.get());
      curl_multi_add_handle(multi, job->easy);
      active.push_back(std::move(job));
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Job* job = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
      // The result has to be read before the handle is removed, since removal invalidates msg.
      const CURLcode rc = msg->data.result;
      curl_multi_remove_handle(multi, msg->easy_handle);
      for (auto it = active.begin(); it != active.end(); ++it) {
        if (it->get() != job) continue;
        deliver(*job, finish(job->easy, rc, job->transfer));
        // Erasing destroys the Job and its handle, so finish must have run by now. The iterator is
        // invalid afterwards, which the break takes care of.
        active.erase(it);
        std::lock_guard lock(mutex_);
        --running_;
        break;
      }
    }
    // Socket activity or a wakeup from send or the destructor ends the wait early; the timeouts of
    // 100 ms with transfers and 1000 ms without are upper bounds.
    curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 100, nullptr);
  }
  // Handles must leave the multi handle before active.clear() destroys them. Transfers cut off
  // here post no result.
  for (auto& job : active) curl_multi_remove_handle(multi, job->easy);
  active.clear();
}

}  // namespace klotski
