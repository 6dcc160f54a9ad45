/*
 * Builds the canonical text of a request and signs it with HMAC-SHA256, returned as Base64. The
 * text joins the upper-case method, four fixed header values, the block of signed headers and the
 * path with its sorted parameters. The header map is both input and output: headers to be signed
 * must be in it before the call, and the call adds the list of signed names. The signature itself
 * is only returned, so placing it in the request is left to the caller.
 */
#include "game/compliance/sign_util.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "game/compliance/constants.hpp"
#include "game/compliance/message_digest_util.hpp"

namespace klotski {
namespace {

// Headers that have their own line (or are the signature itself) and never join the block of
// signed headers.
constexpr std::array<std::string_view, 6> kNeverSigned = {
    SystemHeader::X_CA_SIGNATURE,           SystemHeader::X_CA_SIGNATURE_HEADERS, HttpHeader::HTTP_HEADER_ACCEPT,
    HttpHeader::HTTP_HEADER_CONTENT_MD5,    HttpHeader::HTTP_HEADER_CONTENT_TYPE, HttpHeader::HTTP_HEADER_DATE};

bool neverSigned(std::string_view name) {
  return std::find(kNeverSigned.begin(), kNeverSigned.end(), name) != kNeverSigned.end();
}

// An absent header reads as empty, so it still takes up its line in the text to sign.
std::string valueOrEmpty(const TextMap& headers, std::string_view name) {
  const std::string* v = headers.find(name);
  return v ? *v : std::string();
}

std::string buildHeaders(TextMap& headers, const std::vector<std::string>* signHeaderPrefixList) {
  std::vector<std::string> prefixes;
  if (signHeaderPrefixList) {
    // A requested prefix equal to one of the excluded names is dropped here.
    for (const auto& p : *signHeaderPrefixList)
      if (!neverSigned(p)) prefixes.push_back(p);
    std::sort(prefixes.begin(), prefixes.end());
  }
  // Ordinal (code-unit) order of the names; std::string compares bytes, which for UTF-8 is the
  // same order as code points and, for the ASCII header names, as UTF-16 code units.
  std::vector<const TextMap::Entry*> sorted;
  // These pointers refer into the map, so headers must not change until the loop below is done
  // with them.
  for (const auto& e : headers) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

  std::string block, names;
  for (const TextMap::Entry* e : sorted) {
    const std::string& name = e->first;
    if (neverSigned(name)) continue;
    // Names with the system prefix are signed without being asked for; others need to match one of
    // the prefixes. An empty prefix matches every name.
    bool sign = name.starts_with(Constants::CA_HEADER_TO_SIGN_PREFIX_SYSTEM);
    for (std::size_t i = 0; !sign && i < prefixes.size(); ++i) sign = name.starts_with(prefixes[i]);
    if (!sign) continue;
    block.append(name).append(Constants::SPE2).append(e->second).append(Constants::LF);
    if (!names.empty()) names.append(Constants::SPE1);
    names.append(name);
  }
  // Set even when no header was signed. This entry is itself excluded from signing, so a second
  // call on the same map does not sign the list left by the first.
  headers.set(SystemHeader::X_CA_SIGNATURE_HEADERS, names);
  return block;
}

std::optional<std::string> buildResource(std::string_view path, const TextMap* querys, const TextMap* bodys) {
  std::map<std::string, std::string> params;  // ordinal order of the keys
  // Query and body parameters share one set of keys, so a key found in both gives none instead of
  // one value silently winning.
  for (const TextMap* m : {querys, bodys}) {
    if (!m) continue;
    for (const auto& [k, v] : *m) {
      if (k.empty()) continue;
      if (!params.emplace(k, v).second) return std::nullopt;
    }
  }
  std::string resource(path);
  if (params.empty()) return resource;
  resource.push_back('?');
  bool first = true;
  for (const auto& [k, v] : params) {
    if (!first) resource.push_back('&');
    first = false;
    resource.append(k);
    // An empty value leaves out the "=": path /p with a=1 and an empty b gives /p?a=1&b. Keys and
    // values go in as they are, without URL encoding.
    if (!v.empty()) resource.append("=").append(v);
  }
  return resource;
}

}  // namespace

std::optional<std::string> SignUtil::BuildStringToSign(std::string_view path, std::string_view method,
                                                       TextMap& headers, const TextMap* querys, const TextMap* bodys,
                                                       const std::vector<std::string>* signHeaderPrefixList) {
  std::string text;
  for (char c : method) text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  text.append(Constants::LF);
  for (std::string_view name : {HttpHeader::HTTP_HEADER_ACCEPT, HttpHeader::HTTP_HEADER_CONTENT_MD5,
                                HttpHeader::HTTP_HEADER_CONTENT_TYPE, HttpHeader::HTTP_HEADER_DATE})
    text.append(valueOrEmpty(headers, name)).append(Constants::LF);
  text.append(buildHeaders(headers, signHeaderPrefixList));
  const auto resource = buildResource(path, querys, bodys);
  // The header map already holds the new list of signed names at this point, even though no text
  // is returned.
  if (!resource) return std::nullopt;
  return text + *resource;
}

std::optional<std::string> SignUtil::Sign(std::string_view path, std::string_view method, std::string_view secret,
                                          TextMap& headers, const TextMap* querys, const TextMap* bodys,
                                          const std::vector<std::string>* signHeaderPrefixList) {
  const auto text = BuildStringToSign(path, method, headers, querys, bodys, signHeaderPrefixList);
  if (!text) return std::nullopt;
  const std::string mac = MessageDigestUtil::HmacSha256(secret, *text);
  // The 32 raw bytes become 44 Base64 characters.
  return MessageDigestUtil::Base64(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(mac.data()), mac.size()));
}

}  // namespace klotski
