/*
 * Turns the solver's list of boards into a move count: a list of 82 boards means 81 moves, and a
 * single board means 0.
 */
#include "apps/klotski-levels/solver_minimum.hpp"

#include "game/puzzle/klotski_solution.hpp"

namespace klotski {

std::optional<int> solverMinimum(const std::string& board) {
  klotskiSolution solver;
  solver.init(board, klotskiSolution::RIGHT_ANGLE_TURN);
  if (solver.wrongBoard) return std::nullopt;
  FindResult result = solver.find();
  if (!result.boardList || result.boardList->empty()) return std::nullopt;
  return static_cast<int>(result.boardList->size()) - 1;  // the list holds the start board too
}

}  // namespace klotski
