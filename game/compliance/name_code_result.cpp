/*
 * Parses a verification reply body as JSON into a NameCodeResult; a parse failure is logged and
 * gives none.
 */
#include "game/compliance/name_code_result.hpp"

#include "engine/core/log.hpp"

namespace klotski {

std::optional<NameCodeResult> parseNameCodeResult(std::string_view body) {
  auto parsed = engine::parseJson<NameCodeResult>(body);
  if (!parsed) {
    engine::log::error("verification reply is not a verdict: " + parsed.error);
    return std::nullopt;
  }
  return std::move(parsed.value);
}

}  // namespace klotski
