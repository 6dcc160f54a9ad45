/*
 * The base show and hide only write a debug line that starts with the virtual className().
 */
#include "game/ads/base_banner_ad_script.hpp"

#include "engine/core/log.hpp"

namespace klotski {

void BaseBannerAdScript::showBanner() { engine::log::debug(std::string(className()) + " showBanner"); }

void BaseBannerAdScript::hideBanner() { engine::log::debug(std::string(className()) + " hideBanner"); }

}  // namespace klotski
