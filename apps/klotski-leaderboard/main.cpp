// klotski-leaderboard: the leaderboard service (the client API calls the game uses) on loopback.
//
//   klotski-leaderboard [--port N] [--store sqlite:PATH | --store redis://HOST:PORT] [--title ID] ...
//
// Stops cleanly on SIGINT or SIGTERM: requests in progress are answered and every acknowledged
// write is in the store. GET /health answers 200 while the store answers.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/json_io.hpp"
#include "engine/core/log.hpp"
#include "engine/core/packaged_data.hpp"
#include "services/leaderboard/leaderboard_service.hpp"

namespace fs = std::filesystem;

namespace {

// The help text below spells this number out too, so the two must change together.
constexpr int kDefaultPort = 18917;

const char* kUsage =
    "usage: klotski-leaderboard [options]\n"
    "  --port N             port to listen on (default 18917; 0: any free port)\n"
    "  --host ADDR          address to listen on (default 127.0.0.1)\n"
    "  --store SPEC         sqlite:PATH (default: leaderboard.db in the game's data folder)\n"
    "                       or redis://HOST:PORT[/KEY-PREFIX]\n"
    "  --title ID           the title logins must name (default: $KLOTSKI_LEADERBOARD_TITLE_ID,\n"
    "                       else titleId of assets/config/leaderboard.json)\n"
    "  --max-value N        highest statistic value accepted (default 2934, the full-star total)\n"
    "  --rate-player N      requests a second per player (default 10, bursts of 3 s; 0: no limit)\n"
    "  --rate-address N     requests a second per address (default 100, bursts of 3 s; 0: no limit)\n"
    "  --threads N          request threads (default: one per core, at least 8)\n"
    "  --cert FILE --key FILE   serve HTTPS with this certificate and key (PEM)\n"
    "  --word-list FILE     the packaged word list (default assets/language/essword.dat)\n"
    "  --help               this text\n";

// The packaged data folder, found as the game finds it (installed: ../share/klotski beside the
// program; in the build tree: assets/; or $KLOTSKI_ASSETS); ./assets when none holds the word list.
fs::path assetsDir() {
  engine::PackagedDataLookup found = engine::findPackagedData("", "language/essword.dat");
  if (!found.dir.empty()) return found.dir;
  // The error_code form does not throw when the current folder cannot be read; it gives an empty
  // path, and the result is then the relative path assets.
  std::error_code ec;
  return fs::current_path(ec) / "assets";
}

// The game's data folder, where the game keeps its own files.
fs::path dataDir() {
  // A variable that is set but empty counts as unset. With only HOME=/home/player the result is
  // /home/player/.local/share/klotski.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "klotski";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "klotski";
  return fs::current_path() / "klotski-data";
}

// The environment variable wins over the config file. A missing file, text that does not parse or
// a titleId that is not a string gives an empty title, which main refuses to start with.
std::string configuredTitle(const fs::path& assets) {
  if (const char* env = std::getenv("KLOTSKI_LEADERBOARD_TITLE_ID"); env && *env) return env;
  std::ifstream in(assets / "config" / "leaderboard.json");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (auto j = engine::parseJsonText(text); j && j->is_object()) {
    if (auto it = j->find("titleId"); it != j->end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

// Accepts a whole decimal number within lo..hi and nothing around it: "80x" fails because parsing
// stops before the x, and a number too large for long long fails through ec. A value out of range
// is still written to out, so callers must use out only after true.
bool number(const char* text, long long lo, long long hi, long long& out) {
  const std::string_view s(text);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

// Returns the exit status 2 so that main can report and leave in one statement; failures after the
// options are accepted give 1 instead.
int bad(const std::string& why) {
  std::fprintf(stderr, "klotski-leaderboard: %s\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path assets = assetsDir();
  klotski::LeaderboardServiceOptions options;
  klotski::LeaderboardServerOptions server;
  server.port = kDefaultPort;
  std::string store;
  std::string title;
  // Set before the options are read, so --word-list can replace it.
  options.wordListFile = (assets / "language" / "essword.dat").string();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last matches no branch below and ends in the final
    // else. The value itself is taken as it stands, even when it starts with dashes.
    const bool hasValue = i + 1 < argc;
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--port" && hasValue) {
      if (!number(argv[++i], 0, 65535, n)) return bad("--port needs 0 to 65535");
      server.port = static_cast<int>(n);
    } else if (arg == "--host" && hasValue) {
      server.host = argv[++i];
    } else if (arg == "--store" && hasValue) {
      store = argv[++i];
    } else if (arg == "--title" && hasValue) {
      title = argv[++i];
    } else if (arg == "--max-value" && hasValue) {
      // The upper bound keeps the cast to 32 bits below from changing the value.
      if (!number(argv[++i], 0, INT32_MAX, n)) return bad("--max-value needs a number from 0");
      options.maxStatValue = static_cast<std::int32_t>(n);
    } else if ((arg == "--rate-player" || arg == "--rate-address") && hasValue) {
      if (!number(argv[++i], 0, 1000000, n)) return bad(arg + " needs a number from 0 to 1000000");
      klotski::RateLimit& limit = arg == "--rate-player" ? options.perPlayer : options.perAddress;
      // The second figure is the burst, three seconds' worth of requests: --rate-player 10 gives
      // {10, 30}.
      limit = {static_cast<double>(n), static_cast<double>(n) * 3};
    } else if (arg == "--threads" && hasValue) {
      if (!number(argv[++i], 1, 1024, n)) return bad("--threads needs 1 to 1024");
      server.threads = static_cast<int>(n);
    } else if (arg == "--cert" && hasValue) {
      server.certFile = argv[++i];
    } else if (arg == "--key" && hasValue) {
      server.keyFile = argv[++i];
    } else if (arg == "--word-list" && hasValue) {
      options.wordListFile = argv[++i];
    } else {
      return bad("unknown or incomplete option " + arg);
    }
  }
  // Refuses exactly the case where one of the two is given without the other.
  if (server.certFile.empty() != server.keyFile.empty()) return bad("--cert and --key go together");
  // The environment and the config file are consulted only when --title gave nothing.
  options.titleId = title.empty() ? configuredTitle(assets) : title;
  if (options.titleId.empty()) return bad("no title id (--title, KLOTSKI_LEADERBOARD_TITLE_ID or the config file)");
  if (store.empty()) store = "sqlite:" + (dataDir() / "leaderboard.db").string();

  // Blocked before any thread starts, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads started later inherit this mask. A stop signal that arrives during start-up stays
  // pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Without this, writing to a connection the client has closed could end the whole process; now
  // the write fails with an error instead.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  std::unique_ptr<klotski::LeaderboardStore> st = klotski::openLeaderboardStore(store, options.maxStatValue, error);
  if (!st) {
    std::fprintf(stderr, "klotski-leaderboard: %s\n", error.c_str());
    return 1;
  }
  {
    // The inner block destroys http and then service before st is reset, so neither outlives the
    // store they were built on.
    klotski::LeaderboardService service(options, *st);
    if (!service.ok()) {
      std::fprintf(stderr, "klotski-leaderboard: the word list %s cannot be used\n", options.wordListFile.c_str());
      return 1;
    }
    klotski::LeaderboardServer http(service, server);
    if (http.start() < 0) {
      std::fprintf(stderr, "klotski-leaderboard: %s\n", http.error().c_str());
      return 1;
    }
    // Prints http.port() and not server.port, because with --port 0 the real port is known only
    // after the start.
    std::printf("leaderboard service on %s://%s:%d (store %s)\n", server.certFile.empty() ? "http" : "https",
                server.host.c_str(), http.port(), st->describe().c_str());
    // Output to a pipe or file is buffered, so without the flush this line could stay unseen while
    // the program waits below.
    std::fflush(stdout);
    int signal = 0;
    // The main thread sleeps here for the life of the service. Which of the two signals came makes
    // no difference.
    sigwait(&stopSignals, &signal);
    http.stop();
  }
  st.reset();  // the last writes are committed before the store closes
  std::printf("leaderboard service stopped\n");
  return 0;
}
