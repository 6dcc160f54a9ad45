// Cold start of the game program, launch to its first frame: runs `klotski --headless --frames 1`
// again and again, each time as a new process, alternating the programs given and the kinds of
// data folder, and prints the median, lowest and highest of three figures per program and kind:
//   own_ms     what the program logs ("the first frame was drawn N ms after start-up began",
//              counted from its application object's start);
//   launch_ms  from just before the process is spawned to that log line reaching this program
//              (process start, loading the libraries and static set-up included);
//   exit_ms    from the spawn to the process's end (the quit and clean-up included).
// Kinds of data folder:
//   fresh      an empty folder: a first launch, the privacy panel over the main screen;
//   returning  a folder in which a first launch already ran and the privacy terms were agreed to:
//              the main screen alone, the anti-addiction service's pass stored, a warm database.
// Options: --program PATH (repeatable; default: the klotski built with this benchmark),
// --runs N (per program and kind, default 21), --kinds fresh,returning, --cpus 0,1 (pins every
// launch to those processors, as taskset does), --assets DIR (KLOTSKI_ASSETS for the launches;
// default: the environment's, else this source tree's assets/).
// Each launch gets KLOTSKI_LEADERBOARD_ENDPOINT pointing nowhere, so no service is started.
//
//   build/release/bench/cold_start_bench --runs 21 --cpus 2,3
//   build/release/bench/cold_start_bench --program /tmp/old/klotski --program build/release/apps/klotski/klotski
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/sqlite_settings_store.hpp"
#include "game/startup/init_config.hpp"
#include "game/startup/privacy_at_first_start.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Sample {
  double own = -1, launch = -1, exit = -1;
};

struct Options {
  std::vector<std::string> programs;
  std::vector<std::string> kinds{"fresh", "returning"};
  int runs = 21;
  std::vector<int> cpus;
  std::string assets;
};

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// One launch; the figures stay -1 where the program did not get that far.
Sample launch(const std::string& program, const fs::path& dataDir) {
  Sample s;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return s;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{program, "--headless", "--frames", "1", "--data-dir", dataDir.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const Clock::time_point t0 = Clock::now();
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    std::fprintf(stderr, "cold_start: cannot start %s: %s\n", program.c_str(), std::strerror(rc));
    close(pipeFds[0]);
    return s;
  }
  static const char kLine[] = "the first frame was drawn ";
  std::string buffer;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, std::size_t(n));
    if (s.launch < 0) {
      const std::size_t at = buffer.find(kLine);
      if (at != std::string::npos && buffer.find('\n', at) != std::string::npos) {
        s.launch = msSince(t0);
        s.own = std::atof(buffer.c_str() + at + sizeof kLine - 1);
      }
    }
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  s.exit = msSince(t0);
  static bool told = false;  // once: every launch of a program that cannot start fails alike
  if (s.launch < 0 && !told) {
    told = true;
    std::fprintf(stderr, "cold_start: %s logged no first frame:\n%s\n", program.c_str(), buffer.c_str());
  }
  return s;
}

void prepare(const std::string& kind, const fs::path& dir, const std::string& program) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (kind == "fresh") return;
  launch(program, dir);  // a first launch: the identifiers are made and stored
  // A run of one frame ends before the service answers and before the agree tap.
  engine::SqliteSettingsStore settings(dir / "settings.db");
  settings.setInt(klotski::PrivacyAtFirstStart::kAgreedKey, 1);
  settings.setInt(klotski::InitConfig::tapSussVerified, 1);
  settings.save();
}

void report(const std::string& title, std::vector<double> v) {
  std::erase_if(v, [](double x) { return x < 0; });
  if (v.empty()) {
    std::printf("  %-10s no figure\n", title.c_str());
    return;
  }
  std::sort(v.begin(), v.end());
  std::printf("  %-10s median %7.1f  min %7.1f  max %7.1f  (%zu runs)\n", title.c_str(), v[v.size() / 2], v.front(),
              v.back(), v.size());
}

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a.starts_with("--benchmark")) continue;  // scripts/bench hands every program its arguments
    if (a == "--program" && hasValue) o.programs.push_back(argv[++i]);
    else if (a == "--runs" && hasValue) o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--kinds" && hasValue) o.kinds = split(argv[++i]);
    else if (a == "--cpus" && hasValue) {
      for (const std::string& c : split(argv[++i])) o.cpus.push_back(std::atoi(c.c_str()));
    } else if (a == "--assets" && hasValue) o.assets = argv[++i];
    else {
      std::fprintf(stderr, "cold_start: unknown argument %s (see the head of cold_start.cpp)\n", a.c_str());
      return std::nullopt;
    }
  }
  if (o.programs.empty()) o.programs.push_back(KLOTSKI_PROGRAM);
  for (const std::string& k : o.kinds)
    if (k != "fresh" && k != "returning") {
      std::fprintf(stderr, "cold_start: no kind %s (fresh, returning)\n", k.c_str());
      return std::nullopt;
    }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = parse(argc, argv);
  if (!options) return 2;
  const Options& o = *options;
  if (!o.cpus.empty()) {
    // Inherited by every launch.
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : o.cpus) CPU_SET(c, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("cold_start: sched_setaffinity");
  }
  if (!o.assets.empty()) setenv("KLOTSKI_ASSETS", o.assets.c_str(), 1);
  else setenv("KLOTSKI_ASSETS", KLOTSKI_SOURCE_DIR "/assets", 0);
  setenv("KLOTSKI_LEADERBOARD_ENDPOINT", "http://127.0.0.1:9/", 1);
  const fs::path work = fs::temp_directory_path() / ("klotski-cold-start-" + std::to_string(getpid()));
  // samples[program][kind]
  std::vector<std::vector<std::vector<Sample>>> samples(o.programs.size(),
                                                        std::vector<std::vector<Sample>>(o.kinds.size()));
  for (int run = 0; run < o.runs; ++run)
    for (std::size_t k = 0; k < o.kinds.size(); ++k)
      for (std::size_t p = 0; p < o.programs.size(); ++p) {
        const fs::path dir = work / ("p" + std::to_string(p));
        prepare(o.kinds[k], dir, o.programs[p]);
        samples[p][k].push_back(launch(o.programs[p], dir));
      }
  std::error_code ec;
  fs::remove_all(work, ec);
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) < 0) load[0] = -1;
  std::printf("cold start, launch to the first frame (ms); load average %.1f %.1f %.1f; %ld processors%s\n", load[0],
              load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN), o.cpus.empty() ? "" : ", pinned");
  for (std::size_t p = 0; p < o.programs.size(); ++p)
    for (std::size_t k = 0; k < o.kinds.size(); ++k) {
      std::printf("%s, %s data folder\n", o.programs[p].c_str(), o.kinds[k].c_str());
      std::vector<double> own, launched, exited;
      for (const Sample& s : samples[p][k]) {
        own.push_back(s.own);
        launched.push_back(s.launch);
        exited.push_back(s.exit);
      }
      report("own_ms", own);
      report("launch_ms", launched);
      report("exit_ms", exited);
    }
  return 0;
}
