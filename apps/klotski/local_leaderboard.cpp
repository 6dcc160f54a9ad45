/*
 * Runs the leaderboard service as a child process of the game. `startIfWanted` goes through the
 * conditions for starting one, prepares the arguments, forks and execs, and returns an object that
 * holds the child's pid. That object owns the process: destroying it stops the child and collects
 * its exit status. A null result means that no child was started, which is an ordinary outcome as
 * well as the result of a failed fork.
 */
#include "apps/klotski/local_leaderboard.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/packaged_data.hpp"
#include "game/online/leaderboard_settings.hpp"

namespace klotski {
namespace {

namespace fs = std::filesystem;

bool isExecutable(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

int LocalLeaderboard::loopbackPort(const std::string& endpoint) {
  const std::string scheme = "http://";
  if (endpoint.rfind(scheme, 0) != 0) return 0;
  std::string rest = endpoint.substr(scheme.size());
  if (auto slash = rest.find('/'); slash != std::string::npos) {
    if (rest.find_first_not_of('/', slash) != std::string::npos) return 0;  // a path: not our service
    rest.resize(slash);
  }
  auto colon = rest.rfind(':');
  if (colon == std::string::npos) return 0;
  const std::string host = rest.substr(0, colon);
  if (host != "127.0.0.1" && host != "localhost") return 0;
  int port = 0;
  const char* first = rest.data() + colon + 1;
  const char* last = rest.data() + rest.size();
  auto r = std::from_chars(first, last, port);
  if (r.ec != std::errc() || r.ptr != last || first == last || port < 1 || port > 65535) return 0;
  return port;
}

std::string LocalLeaderboard::serviceBeside(const std::string& gameProgram) {
  if (gameProgram.empty()) return {};
  fs::path dir = fs::path(gameProgram).parent_path();
  // For /usr/games/klotski this tries /usr/games/klotski-leaderboard, then
  // /usr/bin/klotski-leaderboard.
  for (const fs::path& p : {dir / "klotski-leaderboard", dir.parent_path() / "bin" / "klotski-leaderboard"})
    if (isExecutable(p)) return p.string();
  return {};
}

std::unique_ptr<LocalLeaderboard> LocalLeaderboard::startIfWanted(const std::string& assetsDir,
                                                                  const std::string& dataDir) {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("KLOTSKI_LEADERBOARD_ENDPOINT"); env && *env) return nullptr;
  const int port = loopbackPort(LeaderboardSettings::load(assetsDir).endpoint);
  if (port == 0) return nullptr;
  const std::string program = serviceBeside(engine::executablePath());
  if (program.empty() || dataDir.empty()) return nullptr;

  // Everything the child needs is made before the fork: after it, only exec-safe calls.
  std::vector<std::string> args = {program,
                                   "--port",
                                   std::to_string(port),
                                   "--store",
                                   "sqlite:" + (fs::path(dataDir) / "leaderboard.db").string(),
                                   "--word-list",
                                   (fs::path(assetsDir) / "language" / "essword.dat").string()};
  // These pointers lead into the strings of `args`, which must not change or go away before the
  // exec. execv needs the closing null.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = (fs::path(dataDir) / "leaderboard-service.log").string();
  // Taken before the fork, so the child can tell whether its parent is still the game.
  const pid_t parent = ::getpid();

  pid_t pid = ::fork();
  if (pid < 0) {
    engine::log::error("klotski: cannot start the local leaderboard service (fork failed)");
    return nullptr;
  }
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // ends with the game, even a killed one
    // The death signal covers only a parent that dies after prctl. If the game ended before that,
    // the child already has another parent and leaves here. _exit skips the exit handlers and
    // stream buffers copied from the game.
    if (::getppid() != parent) ::_exit(0);
    // Close-on-exec drops this descriptor at the exec, while the dup2 copies on stdout and stderr
    // stay open.
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
    }
    int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  engine::log::debug("klotski: started the local leaderboard service on port " + std::to_string(port) + " (pid " +
                     std::to_string(pid) + ", log " + log + ")");
  return std::unique_ptr<LocalLeaderboard>(new LocalLeaderboard(pid));
}

LocalLeaderboard::~LocalLeaderboard() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::seconds(2);
  int status = 0;
  // waitpid gives 0 while the child runs, and its pid or -1 once there is nothing left to wait
  // for. A service that ended early keeps its pid until collected here, so the signal above cannot
  // hit a stranger.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace klotski
