/*
 * Pins the exact text that is signed for a gateway call, the signature over it, and the encoding
 * of addresses and bodies. SignUtil picks and sorts the headers and parameters, writes the list of
 * signed headers back into the caller's map, and signs the resulting text. HttpUtil encodes the
 * same parameters for sending, under different rules for order and escaping. Because the header
 * map is changed by the call, tests that compare two selections start each from a fresh copy.
 */
#include "game/compliance/sign_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/compliance/http_util.hpp"

namespace klotski {
namespace {

// The headers of the verification call once the client has added its own, with a fixed time,
// nonce and settings.
TextMap verificationHeaders() {
  return TextMap{{"Content-Type", "application/text; charset=utf-8"},
                 {"Accept", "application/text; charset=utf-8"},
                 {"Authorization", "APPCODE 0123456789abcdef0123456789abcdef"},
                 {"X-Ca-Timestamp", "1798020812123"},
                 {"X-Ca-Nonce", "3f2b8c1e-7a4d-4e2f-9b1a-5c6d7e8f9a0b"},
                 {"X-Ca-Key", "203812345"}};
}
// Authorization is signed only because it is listed. X-Ca-Timestamp would be picked by its prefix
// as well, and being listed too does not make it appear twice.
const std::vector<std::string> kVerificationSigned{"X-Ca-Timestamp", "Authorization"};

TEST(SignUtil, TextToSignOfTheVerificationCall) {
  TextMap headers = verificationHeaders();
  const TextMap query{{"cardNo", "11010519491231002X"}, {"realName", "欧阳 娜娜"}};
  // The method is given in lower case on purpose; the text must carry GET.
  const auto text = SignUtil::BuildStringToSign("/idcheck/life", "get", headers, &query, nullptr, &kVerificationSigned);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "GET\n"
            "application/text; charset=utf-8\n"
            "\n"
            "application/text; charset=utf-8\n"
            "\n"
            "Authorization:APPCODE 0123456789abcdef0123456789abcdef\n"
            "X-Ca-Key:203812345\n"
            "X-Ca-Nonce:3f2b8c1e-7a4d-4e2f-9b1a-5c6d7e8f9a0b\n"
            "X-Ca-Timestamp:1798020812123\n"
            "/idcheck/life?cardNo=11010519491231002X&realName=欧阳 娜娜");
  // Five fixed lines (method, Accept, Content-MD5, Content-Type, Date) and four headers each end
  // in a line feed, the resource does not. An absent Content-MD5 or Date still leaves its empty
  // line.
  EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 9);
  ASSERT_TRUE(headers.find("X-Ca-Signature-Headers"));
  EXPECT_EQ(*headers.find("X-Ca-Signature-Headers"), "Authorization,X-Ca-Key,X-Ca-Nonce,X-Ca-Timestamp");
}

TEST(SignUtil, SignatureIsBase64HmacSha256OfTheText) {
  TextMap headers = verificationHeaders();
  const TextMap query{{"cardNo", "11010519491231002X"}, {"realName", "欧阳 娜娜"}};
  // Expected value computed independently (Python hmac/hashlib/base64) over the text above.
  EXPECT_EQ(SignUtil::Sign("/idcheck/life", "GET", "Abcdefghijklmnopqrstuvwxyz012345", headers, &query, nullptr,
                           &kVerificationSigned),
            "QfQaNA25Y7iDdbIVaVEvlVziRxk7+5aGermuaOWnYas=");
}

TEST(SignUtil, SelectionOfSignedHeaders) {
  const TextMap base{{"x-ca-lower", "1"}, {"X-Ca-Key", "k"}, {"X-Custom", "c"}, {"Other", "o"}};
  auto signedNames = [&](const std::vector<std::string>* list) {
    // A copy per call, because the selection is read from the header that the call adds to the
    // map.
    TextMap h = base;
    SignUtil::BuildStringToSign("/p", "GET", h, nullptr, nullptr, list);
    return *h.find("X-Ca-Signature-Headers");
  };
  // Lower-case x-ca- is not the automatic prefix; prefixes are case-sensitive.
  EXPECT_EQ(signedNames(nullptr), "X-Ca-Key");
  const std::vector<std::string> lower{"x-ca-"};
  EXPECT_EQ(signedNames(&lower), "X-Ca-Key,x-ca-lower");
  const std::vector<std::string> custom{"X-Cu"};
  EXPECT_EQ(signedNames(&custom), "X-Ca-Key,X-Custom");
  // Ordinal order: upper case sorts before lower case.
  TextMap h{{"X-Ca-b", "2"}, {"X-Ca-B", "1"}, {"X-Ca-a", "3"}};
  const auto text = SignUtil::BuildStringToSign("/p", "GET", h, nullptr, nullptr, nullptr);
  // B is 66, a is 97 and b is 98 in ASCII, which gives this order. With none of the four fixed
  // headers set, GET is followed by four empty lines.
  EXPECT_EQ(*text, "GET\n\n\n\n\nX-Ca-B:1\nX-Ca-a:3\nX-Ca-b:2\n/p");
}

TEST(SignUtil, AcceptAndContentTypeInTheListChangeNothing) {
  const TextMap base{{"Accept", "a/b"}, {"Content-Type", "c/d"}, {"Content-MD5", "m"}, {"Date", "d"},
                     {"X-Ca-Key", "k"}};
  TextMap plain = base, listed = base;
  const std::vector<std::string> list{"Accept", "Content-Type", "Content-MD5", "Date", "X-Ca-Signature"};
  const auto a = SignUtil::BuildStringToSign("/p", "POST", plain, nullptr, nullptr, nullptr);
  const auto b = SignUtil::BuildStringToSign("/p", "POST", listed, nullptr, nullptr, &list);
  // These four have fixed lines of their own, so listing them must not add them a second time
  // among the sorted headers. The signature header is absent from the map, and naming it adds
  // nothing.
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(*b, "POST\na/b\nm\nc/d\nd\nX-Ca-Key:k\n/p");
  EXPECT_EQ(*listed.find("X-Ca-Signature-Headers"), "X-Ca-Key");
}

TEST(SignUtil, ResourceSortsMergedParametersButTheAddressKeepsInsertionOrder) {
  const TextMap query{{"b", "2"}, {"a", "x y"}, {"c", ""}};
  const TextMap body{{"B", "z"}, {"", "{\"raw\":1}"}};
  TextMap h;
  const auto text = SignUtil::BuildStringToSign("/p", "POST", h, &query, &body, nullptr);
  ASSERT_TRUE(text);
  // Query and body are merged and sorted by byte, so B comes first. An empty value leaves the bare
  // key c, values stay unescaped, and the entry with the empty key is left out.
  EXPECT_TRUE(text->ends_with("\n/p?B=z&a=x y&b=2&c")) << *text;
  EXPECT_EQ(HttpUtil::BuildUrl("https://h", "/p", &query), "https://h/p?b=2&a=x+y&c=");

  // No parameter with a non-empty key: no "?".
  const TextMap onlyRaw{{"", "text"}};
  EXPECT_TRUE(SignUtil::BuildStringToSign("/p", "POST", h, nullptr, &onlyRaw, nullptr)->ends_with("\n/p"));
  // A key in both query and body cannot be signed.
  const TextMap clash{{"a", "1"}};
  // The key a is in both maps, and the result is empty instead of one value silently winning.
  EXPECT_FALSE(SignUtil::BuildStringToSign("/p", "POST", h, &query, &clash, nullptr));
}

TEST(HttpUtil, AddressAndBodyEncoding) {
  const TextMap query{{"cardNo", "11010519491231002X"}, {"realName", "欧阳 娜娜&=+"}};
  // A space becomes "+", so a real plus sign has to be sent as %2B to stay distinct.
  EXPECT_EQ(HttpUtil::BuildUrl("https://h", "/idcheck/life", &query),
            "https://h/idcheck/life?cardNo=11010519491231002X&realName=%E6%AC%A7%E9%98%B3+%E5%A8%9C%E5%A8%9C%26%3D%2B");
  EXPECT_EQ(HttpUtil::BuildUrl("https://h", "", nullptr), "https://h");
  EXPECT_EQ(HttpUtil::UrlEncode("a-_.*~/"), "a-_.*%7E%2F");
  // The entry with an empty key goes in raw, without "=" or escaping, so a JSON text stays as it
  // is.
  EXPECT_EQ(HttpUtil::BuildBody(TextMap{{"k", "v w"}, {"", "{\"a\": 1}"}, {"e", ""}}), "k=v+w&{\"a\": 1}&e=");
}

TEST(HttpUtil, NonceIsAFreshLowerCaseUuid) {
  const std::string a = HttpUtil::NewNonce(), b = HttpUtil::NewNonce();
  EXPECT_NE(a, b);
  // 32 hexadecimal digits and four hyphens. An ASSERT, because the indexing below relies on the
  // length.
  ASSERT_EQ(a.size(), 36u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(a[i], '-');
    else EXPECT_TRUE((a[i] >= '0' && a[i] <= '9') || (a[i] >= 'a' && a[i] <= 'f')) << a;
  }
  // The first digit of the third group holds the UUID version; 4 means randomly generated.
  EXPECT_EQ(a[14], '4');
}

}  // namespace
}  // namespace klotski
