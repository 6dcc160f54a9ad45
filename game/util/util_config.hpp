#pragma once
// Settings of the file and text utilities, read from a JSON file: the file named by the
// environment variable KLOTSKI_UTIL_CONFIG, else config/util.json in the packaged-data folder
// (assets/config/util.json). Members:
//   "stringToolsKeyText"  the 4-character key text of StringTools' cipher
//   "commonUtilIv"        the 8-byte initialisation vector of CommonUtil's decryption, 16 hex digits
//   "sntpServer"          the network-time server ("host" or "host:port"; KLOTSKI_SNTP_SERVER wins)
// Values set in code (StringTools::SetKeyText, CommonUtil::SetIV) win over the file.
#include <optional>
#include <string>
#include <string_view>

namespace klotski {

class UtilConfig {
 public:
  // The path the settings are read from.
  static std::string Path();
  // A string member of the settings file; nothing (with an error line) when the file or the
  // member is missing or not text. The value itself is never logged.
  static std::optional<std::string> ReadString(std::string_view member);
};

}  // namespace klotski
