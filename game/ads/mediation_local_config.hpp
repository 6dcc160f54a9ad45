#pragma once
// The mediation layer's local fallback configuration, handed to the ad network unchanged when it
// starts. It is an enciphered block issued by the network for the build, a setting
// (assets/config/AdSlots.json "mediationLocalConfig", or KLOTSKI_AD_MEDIATION_CONFIG): the scene
// sets it when it builds the ads, and no value ships in the code.
#include <string>

namespace klotski {

struct MediationLocalConfig {
  static inline std::string CONFIG_JSON_STR;
};

}  // namespace klotski
