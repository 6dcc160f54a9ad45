#pragma once
// The gateway signature: HMAC-SHA256 with the app secret over the text to sign, in Base64.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/compliance/dictionary_util.hpp"

namespace klotski {

class SignUtil {
 public:
  // The Base64 signature of the request. Adds "X-Ca-Signature-Headers" (the signed header names
  // joined by ",") to the headers. None when a parameter key occurs in both query and body.
  // querys, bodys and signHeaderPrefixList may be null.
  static std::optional<std::string> Sign(std::string_view path, std::string_view method, std::string_view secret,
                                         TextMap& headers, const TextMap* querys, const TextMap* bodys,
                                         const std::vector<std::string>* signHeaderPrefixList);

  // The text Sign signs, with the same effect on the headers. Lines are joined by "\n"; the
  // last line is the resource, with no line feed after it.
  static std::optional<std::string> BuildStringToSign(std::string_view path, std::string_view method,
                                                      TextMap& headers, const TextMap* querys, const TextMap* bodys,
                                                      const std::vector<std::string>* signHeaderPrefixList);
};

}  // namespace klotski
