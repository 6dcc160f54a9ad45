#pragma once
// The vocabulary of gateway-signed requests, used as exact texts.
#include <string_view>

namespace klotski {

// Request kinds of the client kit. Only GET is sent by the game.
enum class Method { GET = 0, POST_FORM = 1, POST_STRING = 2, POST_BYTES = 3, PUT_STRING = 4, PUT_BYTES = 5, DELETE = 6 };

struct Constants {
  static constexpr std::string_view LF = "\n";
  static constexpr std::string_view SPE1 = ",";  // between signed header names
  static constexpr std::string_view SPE2 = ":";  // between a header name and its value
  static constexpr std::string_view CA_HEADER_TO_SIGN_PREFIX_SYSTEM = "X-Ca-";
};

struct HttpHeader {
  static constexpr std::string_view HTTP_HEADER_ACCEPT = "Accept";
  static constexpr std::string_view HTTP_HEADER_CONTENT_MD5 = "Content-MD5";
  static constexpr std::string_view HTTP_HEADER_CONTENT_TYPE = "Content-Type";
  static constexpr std::string_view HTTP_HEADER_DATE = "Date";
};

struct SystemHeader {
  static constexpr std::string_view X_CA_SIGNATURE = "X-Ca-Signature";
  static constexpr std::string_view X_CA_SIGNATURE_HEADERS = "X-Ca-Signature-Headers";
  static constexpr std::string_view X_CA_TIMESTAMP = "X-Ca-Timestamp";
  static constexpr std::string_view X_CA_NONCE = "X-Ca-Nonce";
  static constexpr std::string_view X_CA_KEY = "X-Ca-Key";
};

struct ContentType {
  static constexpr std::string_view CONTENT_TYPE_TEXT = "application/text; charset=utf-8";
};

struct HttpMethod {
  static constexpr std::string_view GET = "GET";
  static constexpr std::string_view POST = "POST";
  static constexpr std::string_view PUT = "PUT";
  static constexpr std::string_view DELETE = "DELETE";
  static constexpr std::string_view HEAD = "HEAD";
};

struct HttpSchema {
  static constexpr std::string_view HTTP = "http://";
  static constexpr std::string_view HTTPS = "https://";
};

}  // namespace klotski
