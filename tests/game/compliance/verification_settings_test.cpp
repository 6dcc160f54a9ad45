/*
 * Checks how the verification settings are put together from a JSON file and from environment
 * variables, and how the request call refuses settings it cannot use. The fixture empties the six
 * variables before a test and restores them afterwards, so each test sets just what it needs and
 * then calls fromEnvironment or doGet. Messages are read through a LogCapture, which is created
 * before the call it observes. The doGet cases all expect a refusal, so they need no server.
 */
#include "game/compliance/verification_settings.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "game/compliance/id_code_and_name_verifeid_api.hpp"

namespace klotski {
namespace {

// A variable that a test sets must be listed here, otherwise SetUp would not clear it and its
// value would leak into the next test.
const char* const kVariables[] = {"KLOTSKI_VERIFICATION_CONFIG",     "KLOTSKI_VERIFICATION_HOST",
                                  "KLOTSKI_VERIFICATION_APP_KEY",    "KLOTSKI_VERIFICATION_APP_SECRET",
                                  "KLOTSKI_VERIFICATION_APPCODE",    "KLOTSKI_VERIFICATION_CA_FILE"};

// Clears the verification variables for a test and puts the previous values back afterwards.
class VerificationSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVariables) {
      const char* old = std::getenv(v);
      // The value is copied before unsetenv, which may invalidate the pointer from getenv. nullopt
      // keeps "not set" apart from "set to an empty text", so TearDown can restore either state.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      ::unsetenv(v);
    }
    // The process id keeps test processes running side by side from sharing one file. Only the
    // path is made here; the file appears with writeFile.
    file_ = std::filesystem::temp_directory_path() / ("klotski_verification_" + std::to_string(::getpid()) + ".json");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    // remove returns false for an absent file instead of throwing, so tests that wrote none pass
    // through here too.
    std::filesystem::remove(file_);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // test reads it. Opening truncates: a second call replaces the first text.
  void writeFile(const std::string& text) { std::ofstream(file_) << text; }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::filesystem::path file_;
};

TEST_F(VerificationSettingsTest, FileThenVariables) {
  writeFile(R"({"host":"https://file.example","appKey":"111111111","appSecret":"fileSecret","appcode":"filecode","caFile":"/f/ca.pem"})");
  ::setenv("KLOTSKI_VERIFICATION_CONFIG", file_.c_str(), 1);
  ::setenv("KLOTSKI_VERIFICATION_APP_SECRET", "envSecret", 1);
  ::setenv("KLOTSKI_VERIFICATION_HOST", "", 1);  // set but empty: the file's value stays
  const VerificationSettings s = VerificationSettings::fromEnvironment();
  EXPECT_EQ(s.host, "https://file.example");
  EXPECT_EQ(s.appKey, "111111111");
  EXPECT_EQ(s.appSecret, "envSecret");
  EXPECT_EQ(s.appcode, "filecode");
  EXPECT_EQ(s.caFile, "/f/ca.pem");
  EXPECT_TRUE(s.missing().empty());
}

TEST_F(VerificationSettingsTest, NothingConfiguredMeansEverythingMissing) {
  const VerificationSettings s = VerificationSettings::fromEnvironment();
  // The comparison fixes the order of the names as well. The CA file is not among them, so it may
  // stay empty.
  EXPECT_EQ(s.missing(), (std::vector<std::string>{"host", "appKey", "appSecret", "appcode"}));
  EXPECT_EQ(s.caFile, "");
}

// A wrong type in the file costs the file's values, but the variables are still applied on top:
// the host stays empty while the key arrives.
TEST_F(VerificationSettingsTest, UnreadableConfigFileIsReportedAndSkipped) {
  engine::LogCapture cap;
  writeFile(R"({"host": 5})");
  ::setenv("KLOTSKI_VERIFICATION_CONFIG", file_.c_str(), 1);
  ::setenv("KLOTSKI_VERIFICATION_APP_KEY", "222222222", 1);
  VerificationSettings s = VerificationSettings::fromEnvironment();
  EXPECT_EQ(s.host, "");
  EXPECT_EQ(s.appKey, "222222222");
  EXPECT_TRUE(cap.containsError("member 'host'"));

  std::string error;
  EXPECT_FALSE(VerificationSettings::fromFile("/nonexistent/verification.json", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST_F(VerificationSettingsTest, ConfigFileFaultsNeverQuoteTheCredentials) {
  // The parser's own messages quote the text near a fault, and a wrong-typed number by value.
  const char* const files[] = {
      R"({"appSecret": "Secret0123456789\q", "appcode": "x"})",  // bad escape inside the secret
      R"({"appcode": "0123456789abcdef)",                         // the code is never closed
      R"({"appSecret": 1234567890123456789})",                   // a number where a text is due
  };
  ::setenv("KLOTSKI_VERIFICATION_CONFIG", file_.c_str(), 1);
  for (const char* text : files) {
    writeFile(text);
    // A new capture for each text, so that the count of one error below belongs to this text
    // alone.
    engine::LogCapture cap;
    const VerificationSettings s = VerificationSettings::fromEnvironment();
    // The four are host, appKey, appSecret and appcode: nothing from a faulty file is kept.
    EXPECT_EQ(s.missing().size(), 4u) << text;
    ASSERT_EQ(cap.errors().size(), 1u) << text;
    EXPECT_NE(cap.errors()[0].find(file_.string()), std::string::npos) << cap.errors()[0];
    for (const char* secret : {"Secret0123456789", "0123456789abcdef", "1234567890123456789"})
      EXPECT_EQ(cap.errors()[0].find(secret), std::string::npos) << cap.errors()[0];
  }
}

TEST_F(VerificationSettingsTest, DoGetWithoutASettingSendsNothing) {
  // Both the appcode and the CA file are empty here, but the error has to name the appcode, the
  // required one of the two.
  VerificationSettings s{"https://127.0.0.1:9", "333333333", "TheSecretValue0123456789abcdefXY", "", ""};
  engine::LogCapture cap;
  EXPECT_FALSE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", s));
  ASSERT_EQ(cap.errors().size(), 1u);
  EXPECT_NE(cap.errors()[0].find("appcode"), std::string::npos);
  EXPECT_EQ(cap.errors()[0].find("TheSecretValue"), std::string::npos);

  // The environment form reads the same settings: with nothing set, every one is missing.
  cap.clear();
  EXPECT_FALSE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三"));
  EXPECT_TRUE(cap.containsError("host, appKey, appSecret, appcode"));
}

TEST_F(VerificationSettingsTest, DoGetRefusesAPlainHttpHost) {
  // All required settings are filled in, which leaves the plain scheme as the reason for the
  // refusal.
  VerificationSettings s{"http://127.0.0.1:9", "333333333", "secret", "code", ""};
  engine::LogCapture cap;
  EXPECT_FALSE(IDCodeAndNameVerifeidApi::doGet("11010519491231002X", "张三", s));
  EXPECT_TRUE(cap.containsError("https://"));
  EXPECT_EQ(cap.lines().size(), 1u);  // refused before any request
}

}  // namespace
}  // namespace klotski
