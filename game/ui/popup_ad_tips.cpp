/*
 * Writes the popup's two text lines, skipping a line whose widget is not set.
 */
#include "game/ui/popup_ad_tips.hpp"

namespace klotski {

void PopupADTips::setProcessTxt(const std::string& text) {
  if (processTxt) processTxt->text = text;
}

void PopupADTips::setThanksTxt(const std::string& text) {
  if (thanksTxt) thanksTxt->text = text;
}

}  // namespace klotski
