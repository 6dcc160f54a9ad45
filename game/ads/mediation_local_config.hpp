#pragma once
// The mediation layer's local fallback configuration, handed to the ad network unchanged when it
// starts. The real one is an enciphered block issued by the network for the build; this
// placeholder has the same shape (a cipher version and a message) and means nothing.
namespace klotski {

struct MediationLocalConfig {
  static constexpr const char* CONFIG_JSON_STR = R"({"cypher":2,"message":""})";
};

}  // namespace klotski
