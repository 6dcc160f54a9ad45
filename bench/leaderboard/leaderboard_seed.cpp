// leaderboard_seed --store SPEC --players N [--tickets FILE --ticket-count K] [--threads T]
//
// Fills a leaderboard store as the service would: N accounts (devices "seed-<i>"), each with a
// display name, a "total_score" value from 0 to 2934 and a session ticket valid for a day; the
// first K tickets are written to FILE, one a line, for a load generator to authenticate with.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/leaderboard/leaderboard_service.hpp"

// Parses flag and value pairs, opens the store, then lets a pool of threads share the player
// numbers through one atomic counter. Each player goes through login, ticket, name and score in
// that order, since the later calls need the id that login returns. After the join, the main
// thread writes the tickets and prints the totals. The exit status is 2 for bad arguments, 1 if
// the store does not open or a player fails, and 0 otherwise.
int main(int argc, char** argv) {
  std::string spec, ticketFile;
  int players = 100000, ticketCount = 1000, threads = 32;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--store") spec = argv[i + 1];
    else if (a == "--players") players = std::atoi(argv[i + 1]);
    else if (a == "--tickets") ticketFile = argv[i + 1];
    else if (a == "--ticket-count") ticketCount = std::atoi(argv[i + 1]);
    else if (a == "--threads") threads = std::atoi(argv[i + 1]);
  }
  if (spec.empty() || players <= 0 || threads <= 0) {
    std::fprintf(stderr, "usage: leaderboard_seed --store SPEC --players N [--tickets FILE --ticket-count K]\n");
    return 2;
  }
  std::string error;
  auto store = klotski::openLeaderboardStore(spec, 2934, error);
  if (!store) {
    std::fprintf(stderr, "leaderboard_seed: %s\n", error.c_str());
    return 1;
  }
  const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // Sized before the threads start and never resized, so they can fill separate slots without a
  // lock. With 100 players and 1000 tickets asked for, it has 100 slots.
  std::vector<std::string> tickets(static_cast<std::size_t>(std::min(ticketCount, players)));
  std::atomic<int> next{0}, failures{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      // A fixed seed per thread (17 for thread 0, 7936 for thread 1) repeats each thread's score
      // sequence, but which player gets which score still depends on scheduling.
      std::mt19937 rng(static_cast<unsigned>(t * 7919 + 17));
      std::uniform_int_distribution<int> value(0, 2934);
      // The atomic increment hands each number to one thread only; a thread stops at the first
      // number past the last player.
      for (int i = next++; i < players; i = next++) {
        auto login = store->loginDevice("seed-" + std::to_string(i), true, nowMs);
        if (!login.ok()) {
          ++failures;
          continue;
        }
        const std::string& id = login.value.playFabId;
        const std::string ticket = "SEED" + std::to_string(i) + "-" + id;
        bool ok = store->putTicket(klotski::LeaderboardService::ticketHash(ticket), id, nowMs + 24LL * 3600 * 1000,
                                   nowMs) == klotski::StoreStatus::Ok;
        // The && chain skips the remaining calls after a failure, so a player adds at most one to
        // the failure count.
        ok = ok && store->setDisplayName(id, "棋手" + std::to_string(i)) == klotski::StoreStatus::Ok;
        ok = ok && store->updateStatistic(id, "total_score", value(rng)) == klotski::StoreStatus::Ok;
        if (!ok) ++failures;
        if (static_cast<std::size_t>(i) < tickets.size()) tickets[static_cast<std::size_t>(i)] = ticket;
      }
    });
  }
  for (auto& th : pool) th.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ticketFile.empty()) {
    std::ofstream out(ticketFile);
    for (const auto& t : tickets) out << t << "\n";
  }
  std::printf("seeded %d players into %s in %.1f s (%d failures)\n", players, store->describe().c_str(), seconds,
              failures.load());
  return failures.load() == 0 ? 0 : 1;
}
