#pragma once
// Where the verification call goes and the credentials it signs with. None of these is built into
// the program: they come from the environment and/or a JSON config file.
//
//   KLOTSKI_VERIFICATION_CONFIG     path of a JSON file {"host", "appKey", "appSecret", "appcode", "caFile"}
//   KLOTSKI_VERIFICATION_HOST       "https://" + host of the service
//   KLOTSKI_VERIFICATION_APP_KEY    sent as X-Ca-Key
//   KLOTSKI_VERIFICATION_APP_SECRET HMAC key of the signature, never sent
//   KLOTSKI_VERIFICATION_APPCODE    sent in the Authorization header
//   KLOTSKI_VERIFICATION_CA_FILE    PEM file of the authorities to trust (default: the system's)
//
// A variable that is set and not empty wins over the file's member.
#include <optional>
#include <string>
#include <vector>

namespace klotski {

struct VerificationSettings {
  std::string host;
  std::string appKey;
  std::string appSecret;
  std::string appcode;
  std::string caFile;  // empty: the system trust store

  // The names of the required settings that are empty.
  std::vector<std::string> missing() const;

  // The file named by KLOTSKI_VERIFICATION_CONFIG (when set), overridden by the variables.
  // A config file that cannot be read or parsed is reported in the error log and skipped.
  static VerificationSettings fromEnvironment();
  // Reads a config file; none (and *error set) when it cannot be read or is not such a record.
  static std::optional<VerificationSettings> fromFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace klotski
