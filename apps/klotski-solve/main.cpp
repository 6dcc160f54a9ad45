// klotski-solve: the shortest solution of a board, for players and engineers.
//   klotski-solve BOARD | --level FILE [--mode turn|straight|cell] [--json] [--quiet] [--repeat N]
// Exit status: 0 solved, 1 no solution, 2 a board that fails the check or bad arguments.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/levels/level_text.hpp"
#include "game/levels/pack_file.hpp"
#include "game/puzzle/klotski_hints.hpp"
#include "game/puzzle/klotski_share.hpp"
#include "game/puzzle/klotski_solution.hpp"

namespace {

constexpr const char* kUsage =
    "usage: klotski-solve BOARD | --level FILE [--mode turn|straight|cell] [--json] [--quiet] [--repeat N]\n"
    "  BOARD   20 characters, top row first; \"@\" an empty cell, \"A\" the 2x2 block,\n"
    "          \"B\"-\"G\" 2x1, \"H\"-\"M\" 1x2, \"N\"-\"[\" 1x1\n"
    "  --level FILE   a level text (JSON with the \"private_ad\" block list)\n"
    "  --mode         turn (default): runs with right-angle turns; straight: straight runs;\n"
    "                 cell: one cell per move\n"
    "  --json         one JSON object: moves, explored, micros, steps, boards\n"
    "  --quiet        print only the number of moves\n"
    "  --repeat N     solve N times (1 to 100000) and report the median time\n"
    "exit status: 0 solved, 1 no solution, 2 bad board or arguments\n";

constexpr int kMaxRepeat = 100000;

int usageError(const std::string& why) {
  std::cerr << "klotski-solve: " << why << "\n" << kUsage;
  return 2;
}

struct Options {
  std::string board;
  std::string levelFile;
  std::int32_t mode = klotski::klotskiSolution::RIGHT_ANGLE_TURN;
  bool json = false;
  bool quiet = false;
  int repeat = 1;
};

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The board after a step: the block of this letter moved by the step's rows (up) and columns.
std::string afterStep(const std::string& board, char letter, const klotski::HintInfor& step) {
  std::string next = board;
  for (char& c : next) {
    if (c == letter) c = '@';
  }
  for (std::size_t cell = 0; cell < board.size(); ++cell) {
    if (board[cell] != letter) continue;
    const int x = static_cast<int>(cell % 4) + step.numberMoveCol;
    const int y = static_cast<int>(cell / 4) - step.numberMoveRow;
    if (x >= 0 && x < 4 && y >= 0 && y < 5) next[static_cast<std::size_t>(x + 4 * y)] = letter;
  }
  return next;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--mode") {
      const char* v = value("--mode");
      std::string mode = v ? v : "";
      if (mode == "turn") {
        options.mode = klotski::klotskiSolution::RIGHT_ANGLE_TURN;
      } else if (mode == "straight") {
        options.mode = klotski::klotskiSolution::STRAIGHT;
      } else if (mode == "cell") {
        options.mode = klotski::klotskiSolution::ONE_CELL_ONLY;
      } else {
        return usageError("--mode takes turn, straight or cell");
      }
    } else if (arg == "--repeat") {
      // Digits only: no sign and no spaces on either side.
      const char* raw = value("--repeat");
      const std::string v = raw ? raw : "";
      int n = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (v.empty() || v[0] == '-' || ec != std::errc() || end != v.data() + v.size() || n < 1 || n > kMaxRepeat) {
        return usageError("--repeat takes a count from 1 to " + std::to_string(kMaxRepeat));
      }
      options.repeat = n;
    } else if (arg == "--level") {
      const char* v = value("--level");
      if (!v) return usageError("--level takes a file");
      options.levelFile = v;
    } else if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
      return usageError("unknown option " + arg);
    } else if (options.board.empty()) {
      options.board = arg;
    } else {
      return usageError("more than one board");
    }
  }
  if (options.board.empty() == options.levelFile.empty()) return usageError("give either a BOARD or --level FILE");

  // Debug lines of the planner stay quiet; the board check's messages reach stderr.
  engine::log::setStderrLevel(engine::LogLevel::Error);

  // Steps name blocks by their index in the level's block list; a plain board lists its main
  // block first and the others in reading order, as a level made from it would.
  klotski::LevelData level;
  if (!options.levelFile.empty()) {
    // The file is the user's choice, so a link is followed; it must still be a regular file
    // within the level size cap.
    std::string text, why;
    if (!klotski::readTextFile(options.levelFile, text, &why, {.maxBytes = klotski::kMaxLevelFileBytes, .followLinks = true})) {
      std::cerr << "klotski-solve: " << options.levelFile << " " << why << "\n";
      return 2;
    }
    auto parsed = klotski::parseLevelText(text);
    if (!parsed.error.empty()) {
      std::cerr << "klotski-solve: " << options.levelFile << ": " << parsed.error << "\n";
      return 2;
    }
    level = std::move(parsed.value);
    std::string error;
    options.board = klotski::boardTextOfLevel(level, &error);
    if (options.board.empty()) {
      std::cerr << "klotski-solve: " << options.levelFile << ": " << error << "\n";
      return 2;
    }
  }
  if (options.board.size() != 20) {
    return usageError("the board must be 20 characters, one per cell with the top row first, not " +
                      std::to_string(options.board.size()));
  }
  if (klotski::klotskiShare::gBlockCheck(options.board).rc != 0) return 2;
  if (options.levelFile.empty()) level = klotski::levelDataOfBoard(options.board, "", 0);
  // The check above has said what it found; the solver's own check of the same board says it again
  // at every run, so it goes unheard.
  engine::log::setStderrEnabled(false);

  std::vector<std::int64_t> micros;
  klotski::FindResult result;
  for (int run = 0; run < options.repeat; ++run) {
    klotski::klotskiSolution solver;
    auto started = std::chrono::steady_clock::now();
    solver.init(options.board, options.mode);
    result = solver.find();
    micros.push_back(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
  }
  std::nth_element(micros.begin(), micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2), micros.end());
  const std::int64_t median = micros[micros.size() / 2];

  const bool solved = result.boardList.has_value();
  const long moves = solved ? static_cast<long>(result.boardList->size()) - 1 : -1;
  std::vector<klotski::HintInfor> steps;
  // The start board and the board after each step, in the letters of the steps' blocks (the
  // solver's own boards name same-shaped blocks as it likes).
  std::vector<std::string> boards;
  std::vector<char> letters;
  if (solved) {
    boards.push_back(options.board);
    std::vector<char16_t> names;
    for (const auto& block : level.blockInfors) names.push_back(block.charName);
    std::string board = options.board;
    steps = klotski::klotskiHints::stepsOfAnswer(board, *result.boardList, klotski::klotskiHints::formBlockIndexMap(names));
    for (const klotski::HintInfor& step : steps) {
      letters.push_back(static_cast<char>(level.blockInfors[static_cast<std::size_t>(step.blockIndex)].charName));
      boards.push_back(afterStep(boards.back(), letters.back(), step));
    }
  }

  if (options.json) {
    std::cout << "{\"moves\":" << moves << ",\"explored\":" << result.exploreCount << ",\"micros\":" << median
              << ",\"steps\":[";
    for (std::size_t i = 0; i < steps.size(); ++i) {
      std::cout << (i ? "," : "") << "{\"blockIndex\":" << steps[i].blockIndex
                << ",\"numberMoveRow\":" << steps[i].numberMoveRow << ",\"numberMoveCol\":" << steps[i].numberMoveCol
                << "}";
    }
    std::cout << "],\"boards\":[";
    for (std::size_t i = 0; i < boards.size(); ++i) std::cout << (i ? "," : "") << jsonString(boards[i]);
    std::cout << "]}\n";
  } else if (options.quiet) {
    std::cout << moves << "\n";
  } else {
    std::cout << "moves: " << moves << (solved ? "" : " (no solution)") << "\n"
              << "explored: " << result.exploreCount << "\n"
              << "micros: " << median << (options.repeat > 1 ? " (median of " + std::to_string(options.repeat) + ")" : "")
              << "\n";
    // Each step with the board after it, in the level's own letters.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      std::cout << i + 1 << ": block " << steps[i].blockIndex << " \"" << letters[i] << "\" rows "
                << steps[i].numberMoveRow << " cols " << steps[i].numberMoveCol << "  " << boards[i + 1] << "\n";
    }
  }
  return solved ? 0 : 1;
}
