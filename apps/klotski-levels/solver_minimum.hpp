#pragma once
// The solver's minimum number of moves of a board, in the right-angle-turn mode the game uses.
#include <optional>
#include <string>

namespace klotski {

// None when the board fails the board check or has no solution.
std::optional<int> solverMinimum(const std::string& board);

}  // namespace klotski
