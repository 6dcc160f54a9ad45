#pragma once
// The verification service's reply. Member names are the JSON names.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json_io.hpp"

namespace klotski {

struct IdCardInfor {
  std::string province;
  std::string city;
  std::string district;
  std::string area;
  std::string sex;
  std::string birthday;
};
ENGINE_JSON_RECORD(IdCardInfor, province, city, district, area, sex, birthday)

struct Result {
  std::string realname;
  std::string idcard;
  bool isok = false;
  klotski::IdCardInfor IdCardInfor;
};
ENGINE_JSON_RECORD(Result, realname, idcard, isok, IdCardInfor)

struct NameCodeResult {
  int error_code = 0;
  std::string reason;
  klotski::Result result;
};
ENGINE_JSON_RECORD(NameCodeResult, error_code, reason, result)

// Reads a reply body. Missing members keep their zero values; a body that is not a JSON object,
// or has a member of the wrong type, is not a verdict and gives none (with an error-log line).
std::optional<NameCodeResult> parseNameCodeResult(std::string_view body);

}  // namespace klotski
