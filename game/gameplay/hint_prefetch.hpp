#pragma once
// Works a position's hint steps out on a worker thread before they are asked for, so that a hint
// request finds them ready: the play field hands it every settled position, and the request takes
// the steps when they are of the position it asks about. The steps are the planner's own
// (klotskiHints::getHintList on the same board and block letters), so a request answers the same
// with or without it; a request for a position not worked out is solved by the caller.
//
//   klotski::HintPrefetch ahead;
//   ahead.prepare(board, letters);                 // after every move; returns at once
//   std::optional<std::vector<klotski::HintInfor>> steps = ahead.take(board, letters);
//   if (!steps) steps = /* solve now */;
//
// One worker thread per object, started with it and joined by its destruction (after the search
// in hand ends). prepare and take are for one thread (the main thread).
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/puzzle/hint_infor.hpp"

namespace klotski {

class HintPrefetch {
 public:
  HintPrefetch();
  ~HintPrefetch();
  HintPrefetch(const HintPrefetch&) = delete;
  HintPrefetch& operator=(const HintPrefetch&) = delete;

  // Has the steps of the board (20 characters, the field's letters) worked out, unless they are
  // done or in hand already; replaces a board still waiting.
  void prepare(const std::string& board, const std::vector<char16_t>& letters);
  // The steps of the board: the ones worked out, waiting for the search in hand when it is of
  // this board; nothing when the board was not handed over (a waiting one is dropped then).
  std::optional<std::vector<HintInfor>> take(const std::string& board, const std::vector<char16_t>& letters);
  // Whether the steps of the board are worked out (the next take returns at once).
  bool ready(const std::string& board, const std::vector<char16_t>& letters);

 private:
  struct Job {
    std::string board;
    std::vector<char16_t> letters;
    bool operator==(const Job&) const = default;
  };
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::optional<Job> waiting_;
  std::optional<Job> working_;
  std::optional<Job> done_;
  std::vector<HintInfor> steps_;  // of done_
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace klotski
