#include "game/protocol/name_code_result.hpp"

#include "engine/core/log.hpp"
#include "game/util/personal_data.hpp"

namespace klotski {

std::optional<NameCodeResult> parseNameCodeResult(std::string_view body) {
  auto parsed = engine::parseJson<NameCodeResult>(body);
  if (!parsed) {
    // The reader quotes the text near a syntax fault, and the body echoes the player's name and
    // number: the quote is cut, and a number left in the message is masked.
    std::string why = std::move(parsed.error);
    if (const auto at = why.find("; last read"); at != std::string::npos) why.resize(at);
    engine::log::error("verification reply is not a verdict: " + maskIdNumbersIn(why));
    return std::nullopt;
  }
  return std::move(parsed.value);
}

}  // namespace klotski
