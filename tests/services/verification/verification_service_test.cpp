// End-to-end: the verification call against the local HTTPS service, with a throwaway CA made
// at test time and trusted through the client's CA-file setting.
#include "services/verification/verification_service.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "game/compliance/constants.hpp"
#include "game/compliance/date_util.hpp"
#include "game/compliance/http_util.hpp"
#include "game/compliance/id_code_and_name_verifeid_api.hpp"
#include "game/compliance/sign_util.hpp"
#include "services/verification/certificate_authority.hpp"

namespace klotski {
namespace {

// Both ends take these three values, the service in startService and the client through
// settings(), so they agree unless a test alters one. Most tests here start the service, make one
// or more real HTTPS calls, then check the returned reply and the captured log lines together.
constexpr const char* kAppKey = "203812345";
constexpr const char* kAppSecret = "Abcdefghijklmnopqrstuvwxyz012345";
constexpr const char* kAppcode = "0123456789abcdef0123456789abcdef";

// Only builds a path and creates nothing. The process id in the name keeps two runs at the same
// time from writing over each other's files.
std::filesystem::path tempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("klotski_" + std::to_string(::getpid()) + "_" + name);
}

// The two authorities and the CA file are made once and shared by the suite, while the certificate
// and the service belong to one test. No service runs until a test calls startService, and
// settings() reads the port from it, so that call must come first.
class VerificationServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ca_ = new CertificateAuthority("klotski test CA");
    otherCa_ = new CertificateAuthority("klotski other CA");
    caFile_ = new std::filesystem::path(tempFile("ca.pem"));
    // Only the certificate of ca_ goes into the file. That of otherCa_ is never written there,
    // which is what makes its server certificates unknown to the client.
    ASSERT_TRUE(ca_->writeCertificatePem(caFile_->string()));
  }
  static void TearDownTestSuite() {
    std::filesystem::remove(*caFile_);
    delete caFile_;
    delete otherCa_;
    delete ca_;
  }
  void TearDown() override {
    // A test that never calls startService leaves the pointer null, as the last test in this file
    // does.
    if (service_) service_->stop();
  }

  // Starts the service with a certificate from `issuer` for the given names.
  void startService(const CertificateAuthority& issuer, std::vector<std::string> names = {"IP:127.0.0.1"},
                    std::function<std::int64_t()> clock = {}) {
    // The service gets bare pointers into cert_, so ownership stays with the fixture. Members are
    // destroyed in reverse order, so service_ goes before the certificate and key it was given.
    cert_ = issuer.issueServerCertificate("verification.test", names);
    VerificationServiceOptions options;
    options.appKey = kAppKey;
    options.appSecret = kAppSecret;
    options.appcode = kAppcode;
    options.nowMs = std::move(clock);
    service_ = std::make_unique<VerificationService>(std::move(options), cert_.certificate.get(), cert_.key.get());
    ASSERT_GT(service_->start(), 0);
  }

  VerificationSettings settings() const {
    return {"https://127.0.0.1:" + std::to_string(service_->port()), kAppKey, kAppSecret, kAppcode, caFile_->string()};
  }

  static CertificateAuthority* ca_;
  static CertificateAuthority* otherCa_;
  static std::filesystem::path* caFile_;
  IssuedCertificate cert_;
  std::unique_ptr<VerificationService> service_;
};

CertificateAuthority* VerificationServiceTest::ca_ = nullptr;
CertificateAuthority* VerificationServiceTest::otherCa_ = nullptr;
std::filesystem::path* VerificationServiceTest::caFile_ = nullptr;

TEST_F(VerificationServiceTest, VerdictsFromTheTable) {
  startService(*ca_);
  struct Case {
    const char* card;
    const char* name;
    // The two expectations are separate because a wrong name is an answer, not an error: the
    // second row wants error code 0 with isok false. Only the last row, a number the service does
    // not find, wants another code.
    int errorCode;
    bool isok;
  } cases[] = {
      {"11010519491231002X", "张三", 0, true},
      {"11010519491231002X", "李四", 0, false},
      {"650101198808080082", "买买提·艾力", 0, true},
      {"110101199001011237", "张三", VerificationService::kNotFoundCode, false},
  };
  // Opened before the loop, so the two log checks at the end cover all four calls.
  engine::LogCapture cap;
  for (const auto& c : cases) {
    const auto r = IDCodeAndNameVerifeidApi::doGet(c.card, c.name, settings());
    ASSERT_TRUE(r) << c.card << " " << c.name;
    EXPECT_EQ(r->error_code, c.errorCode) << c.name;
    EXPECT_EQ(r->result.isok, c.isok) << c.name;
    EXPECT_EQ(r->result.realname, c.name);  // echoed: the name survived encoding and signing
  }
  EXPECT_TRUE(cap.errors().empty());
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, "status 200, method GET"));
}

TEST_F(VerificationServiceTest, SettingsFromAConfigFileNamedByTheEnvironment) {
  startService(*ca_);
  // Taken from the running service, so the file written below holds the port really in use.
  const VerificationSettings s = settings();
  const auto file = tempFile("client.json");
  // The stream is a temporary and closes at the end of this statement, so the text is complete on
  // disk before doGet reads it.
  std::ofstream(file) << engine::toJsonText(engine::Json{
      {"host", s.host}, {"appKey", s.appKey}, {"appSecret", s.appSecret}, {"appcode", s.appcode}, {"caFile", s.caFile}});
  ::setenv("KLOTSKI_VERIFICATION_CONFIG", file.c_str(), 1);
  // No settings are passed here; this form of the call has to find them through the environment
  // variable.
  const auto r = IDCodeAndNameVerifeidApi::doGet("440106198001010019", "李四");
  ::unsetenv("KLOTSKI_VERIFICATION_CONFIG");
  // The variable and the file are cleared away before the first assertion, because a failed
  // ASSERT_TRUE returns at once and would leave them to later tests.
  std::filesystem::remove(file);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->result.isok);
  EXPECT_EQ(r->result.IdCardInfor.city, "广州市");
}

TEST_F(VerificationServiceTest, NamesThatNeedEncodingAreSignedRaw) {
  startService(*ca_);
  // Each name would change if sent unescaped: "&" would begin a new parameter, "+" could be read
  // as a space and "%20" would be decoded to one. The empty name checks that a parameter without a
  // value is signed alike on both sides.
  for (const char* name : {"a b+c&d=e%20", "欧阳 娜娜", ""}) {
    const auto r = IDCodeAndNameVerifeidApi::doGet("11010519491231002X", name, settings());
    ASSERT_TRUE(r) << name;
    EXPECT_EQ(r->result.realname, name);
    // No name belongs to this number, so the verdict is false. A reply that arrives at all shows
    // the signature matched, since a refused call returns nothing.
    EXPECT_FALSE(r->result.isok);
  }
}

TEST_F(VerificationServiceTest, RefusalsGiveNoneAndNeverLogTheCredentials) {
  startService(*ca_);
  struct Case {
    const char* what;
    VerificationSettings settings;
    // A piece of the debug log that tells this refusal from the others, so a case cannot pass by
    // failing for a different reason.
    const char* logged;
  } cases[] = {
      {"bad secret", {"", kAppKey, "WrongSecretWrongSecretWrongSecre", kAppcode, ""}, "Invalid Signature"},
      {"bad app key", {"", "999999999", kAppSecret, kAppcode, ""}, "Invalid AppKey"},
      {"bad app code", {"", kAppKey, kAppSecret, "ffffffffffffffffffffffffffffffff", ""}, "status 403"},
  };
  for (auto& c : cases) {
    // The table leaves host and CA file blank; they are filled in here from the running service,
    // so each case differs from good settings in one credential only.
    c.settings.host = settings().host;
    c.settings.caFile = settings().caFile;
    // A new capture for each case, so a line logged by an earlier one cannot satisfy this check.
    engine::LogCapture cap;
    EXPECT_FALSE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", c.settings)) << c.what;
    EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, c.logged)) << c.what;
    for (const auto& line : cap.lines()) {
      // Both the values sent and the right ones are looked for. In "bad secret" this line searches
      // for the wrong secret and the third check for the real one; in the other cases the two are
      // the same.
      EXPECT_EQ(line.text.find(c.settings.appSecret), std::string::npos) << c.what << ": " << line.text;
      EXPECT_EQ(line.text.find(c.settings.appcode), std::string::npos) << c.what << ": " << line.text;
      EXPECT_EQ(line.text.find(kAppSecret), std::string::npos) << c.what;
      EXPECT_EQ(line.text.find(kAppcode), std::string::npos) << c.what;
    }
  }
}

TEST_F(VerificationServiceTest, BadSignatureEchoesTheServersTextToSign) {
  startService(*ca_);
  VerificationSettings s = settings();
  // As long as the real secret, 32 characters, so only the content differs.
  s.appSecret = "WrongSecretWrongSecretWrongSecre";
  engine::LogCapture cap;
  EXPECT_FALSE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", s));
  // The text the service computed, line feeds removed, with the app code masked in the log.
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, "status 400"));
  // With the line feeds gone, the method, Accept and Content-Type run together, hence the same
  // media type twice. The expected text stops after "X-Ca-Nonce:" because the nonce is new for
  // each call.
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug,
                           "Invalid Signature, Server StringToSign:`GETapplication/text; charset=utf-8"
                           "application/text; charset=utf-8Authorization:APPCODE ***X-Ca-Key:203812345X-Ca-Nonce:"));
  // The echo holds the player's number and name: both are masked.
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, "/idcheck/life?cardNo=110*************2X&realName=张*`"));
  for (const auto& line : cap.lines()) EXPECT_EQ(line.text.find("11010519491231002X"), std::string::npos) << line.text;
}

TEST_F(VerificationServiceTest, ExpiredTimestampIsRefused) {
  // Moves the service's clock, not the client's: a request stamped now looks 16 minutes old when
  // it arrives. The count is in milliseconds, as nowMs expects.
  const auto ahead = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               (std::chrono::system_clock::now() + std::chrono::minutes(16)).time_since_epoch())
        .count();
  };
  startService(*ca_, {"IP:127.0.0.1"}, ahead);
  engine::LogCapture cap;
  EXPECT_FALSE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", settings()));
  EXPECT_TRUE(cap.contains(engine::LogLevel::Debug, "Timestamp Expired"));
}

TEST_F(VerificationServiceTest, ReplayedNonceIsRefused) {
  startService(*ca_);
  // One signed request, sent twice byte for byte.
  TextMap headers{{"Content-Type", "application/text; charset=utf-8"},
                  {"Accept", "application/text; charset=utf-8"},
                  {"Authorization", std::string("APPCODE ") + kAppcode},
                  {"X-Ca-Timestamp", DateUtil::ConvertDateTimeInt(std::chrono::system_clock::now())},
                  {"X-Ca-Nonce", "3f2b8c1e-7a4d-4e2f-9b1a-5c6d7e8f9a0b"},
                  {"X-Ca-Key", kAppKey}};
  // The signature is made over the raw values, while the target below carries the same name
  // percent-encoded as UTF-8. The two must describe the same parameters or the first request would
  // already fail.
  const TextMap query{{"cardNo", "11010519491231002X"}, {"realName", "张三"}};
  const std::vector<std::string> list{"X-Ca-Timestamp", "Authorization"};
  // Set last, because the signature is computed from the headers above; changing a signed one
  // afterwards would make it invalid.
  headers.set("X-Ca-Signature", *SignUtil::Sign("/idcheck/life", "GET", kAppSecret, headers, &query, nullptr, &list));

  httplib::SSLClient client("127.0.0.1", service_->port());
  client.set_ca_cert_path(caFile_->c_str());
  client.enable_server_certificate_verification(true);
  httplib::Headers sent(headers.begin(), headers.end());
  const std::string target = "/idcheck/life?cardNo=11010519491231002X&realName=%E5%BC%A0%E4%B8%89";
  const auto first = client.Get(target.c_str(), sent);
  // The result is false only when no response came, so a refusal still passes here and shows in
  // the status.
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  const auto again = client.Get(target.c_str(), sent);
  ASSERT_TRUE(again);
  // Nothing in the request has changed and its signature is still right, so the remembered nonce
  // is the reason for the 400.
  EXPECT_EQ(again->status, 400);
  EXPECT_EQ(again->get_header_value("X-Ca-Error-Message"), "Nonce Used");

  // The client itself never repeats a nonce: two calls in a row both pass.
  EXPECT_TRUE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", settings()));
  EXPECT_TRUE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", settings()));
}

TEST_F(VerificationServiceTest, CertificateOfAnotherAuthorityIsRefused) {
  // The address in this certificate is correct by default, so the issuer is the only thing wrong
  // with it.
  startService(*otherCa_);
  engine::LogCapture cap;
  EXPECT_FALSE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", settings()));
  EXPECT_TRUE(cap.containsError("certificate")) << (cap.errors().empty() ? "" : cap.errors().front());
}

TEST_F(VerificationServiceTest, CertificateForAnotherHostIsRefused) {
  startService(*ca_, {"DNS:other.test", "IP:127.0.0.2"});
  engine::LogCapture cap;
  EXPECT_FALSE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", settings()));
  // One failure gives exactly one error line, and the missing reply line shows that the call ended
  // before any answer was read.
  EXPECT_EQ(cap.errors().size(), 1u);
  EXPECT_FALSE(cap.contains(engine::LogLevel::Debug, "verification reply"));
}

TEST_F(VerificationServiceTest, SystemTrustStoreDoesNotKnowTheTestAuthority) {
  startService(*ca_);
  VerificationSettings s = settings();
  // Without a CA file the client falls back on the system's store, which cannot hold an authority
  // made during this run.
  s.caFile.clear();
  engine::LogCapture cap;
  EXPECT_FALSE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", s));
  EXPECT_TRUE(cap.containsError("certificate"));
}

TEST_F(VerificationServiceTest, ClientSendsNoAcceptOfItsOwnAndReturnsErrorStatuses) {
  startService(*ca_);
  const VerificationSettings s = settings();
  // No "Accept" given: a client-added "Accept: */*" would break the signature (400).
  TextMap headers{{"Authorization", std::string("APPCODE ") + kAppcode}};
  // No query is given, so the 200 says only that the signature and app code were accepted, not
  // that anyone was verified.
  const auto ok = HttpUtil::HttpGet(s.host, "/idcheck/life", kAppKey, kAppSecret, 5000, &headers, nullptr, nullptr,
                                    s.caFile);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->statusCode, 200) << ok->body;
  EXPECT_EQ(ok->method, "GET");
  // An error status is still a response.
  const auto missing = HttpUtil::HttpGet(s.host, "/elsewhere", kAppKey, kAppSecret, 5000, nullptr, nullptr, nullptr,
                                         s.caFile);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->statusCode, 404);
}

TEST(HttpUtilBody, BodyRequestsCarryOnlyTheGivenHeadersAndVerify) {
  // A plain loopback server that checks the gateway signature of whatever arrives.
  httplib::Server server;
  // Written by the handler on the server's thread and overwritten by each request, so it is copied
  // after each call returns.
  std::string seen;
  auto handler = [&](const httplib::Request& req, httplib::Response& res) {
    std::multimap<std::string, std::string> params(req.params.begin(), req.params.end());
    // Form fields join the query parameters in one map: for the PUT below that means q, b and a.
    // The JSON body of the POST is left out of it.
    if (req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
      httplib::Params form;
      httplib::detail::parse_query_text(req.body, form);
      params.insert(form.begin(), form.end());
    }
    const std::string text = VerificationService::serverStringToSign(
        req.method, req.path, params, [&](const std::string& n) { return req.get_header_value(n); });
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), kAppSecret, static_cast<int>(std::strlen(kAppSecret)),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length);
    // Base64 turns every 3 bytes, or part of 3, into 4 characters: a 32-byte MAC gives 4 * 11 =
    // 44. EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
    std::string expected(4 * ((length + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()), mac, static_cast<int>(length));
    seen = req.method + " content-type=" + req.get_header_value("Content-Type") + " body=" + req.body;
    res.status = req.get_header_value("X-Ca-Signature") == expected ? 200 : 400;
  };
  server.Post("/p", handler);
  server.Put("/p", handler);
  // Binding comes first because the port must be known before the host is built; listening blocks,
  // so it gets its own thread.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread thread([&] { server.listen_after_bind(); });
  // Waits at most 500 * 10 ms, about 5 seconds, for the listening thread to be ready before the
  // first request.
  for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string host = "http://127.0.0.1:" + std::to_string(port);

  // No Content-Type given: none may be sent, since the signature has an empty line for it.
  const TextMap raw{{"", "{\"a\":1}"}};
  // An entry with an empty name is sent as the raw body, with no name or "=" before it, as the
  // expected text below shows.
  const auto post = HttpUtil::HttpPost(host, "/p", kAppKey, kAppSecret, 5000, nullptr, nullptr, &raw, nullptr);
  const std::string postSeen = seen;
  // A form body with its type: its parameters are signed with the query's.
  TextMap formHeaders{{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}};
  const TextMap query{{"q", "1"}};
  const TextMap form{{"b", "x y"}, {"a", "2"}};
  const auto put = HttpUtil::HttpPut(host, "/p", kAppKey, kAppSecret, 5000, &formHeaders, &query, &form, nullptr);
  const std::string putSeen = seen;
  // Stop and join come before the assertions: a failed ASSERT would return with the thread still
  // joinable, and destroying it then ends the whole program.
  server.stop();
  thread.join();

  ASSERT_TRUE(post);
  EXPECT_EQ(post->statusCode, 200) << postSeen;
  EXPECT_EQ(postSeen, "POST content-type= body={\"a\":1}");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->statusCode, 200) << putSeen;
  // The space is sent as "+", and the fields keep the order given, b before a.
  EXPECT_EQ(putSeen, "PUT content-type=application/x-www-form-urlencoded; charset=utf-8 body=b=x+y&a=2");
}

TEST_F(VerificationServiceTest, ServerTextToSignAgreesWithTheClient) {
  TextMap headers{{"Accept", "a"}, {"Content-Type", "c"}, {"X-Ca-Key", "k"}, {"X-Ca-Nonce", "n"}, {"x-extra", "e"}};
  const std::vector<std::string> list{"x-extra"};
  // Out of order and with one empty value, so both sides must agree on the sorting and on how a
  // parameter without a value is written.
  const TextMap query{{"b", "2"}, {"a", ""}};
  const auto client = SignUtil::BuildStringToSign("/idcheck/life", "GET", headers, &query, nullptr, &list);
  const std::multimap<std::string, std::string> params{{"b", "2"}, {"a", ""}};
  // serverStringToSign is static, so no service is started. The lookup gives an empty string for
  // an absent header, as httplib's does in the handler above.
  const auto server = VerificationService::serverStringToSign("GET", "/idcheck/life", params, [&](const std::string& n) {
    const std::string* v = headers.find(n);
    return v ? *v : std::string();
  });
  ASSERT_TRUE(client);
  EXPECT_EQ(server, *client);
}

}  // namespace
}  // namespace klotski
