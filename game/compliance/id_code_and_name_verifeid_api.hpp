#pragma once
// The one verification call of the game: is this name the holder of this identity number?
#include <optional>
#include <string_view>

#include "game/protocol/name_code_result.hpp"
#include "game/compliance/verification_settings.hpp"
#include "game/util/personal_data.hpp"

namespace klotski {

class IDCodeAndNameVerifeidApi {
 public:
  static constexpr std::string_view PATH = "/idcheck/life";
  static constexpr int TIMEOUT = 30000;  // ms

  // Blocks for up to TIMEOUT. None when a setting is missing, no response came, the status was
  // not 200, or a 200 body is not a reply record; the caller counts none as a failed request.
  // Settings from VerificationSettings::fromEnvironment().
  static std::optional<NameCodeResult> doGet(std::string_view cardId, std::string_view name);
  static std::optional<NameCodeResult> doGet(std::string_view cardId, std::string_view name,
                                             const VerificationSettings& settings);

  // Masks the number and the name as typed and as written in the request's address; every log
  // line of the verification path that may hold them goes through it.
  static PersonalDataMask personalDataMask(std::string_view cardId, std::string_view name);
};

}  // namespace klotski
