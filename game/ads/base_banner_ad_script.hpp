#pragma once
// The network-independent half of a banner worker: the automatic retries after load errors in
// this run, and the show and hide operations the banner manager calls.
#include <string>

#include "engine/core/component.hpp"

namespace klotski {

class BaseBannerAdScript : public engine::Component {
 public:
  int tryTimes = 0;  // automatic retries after load errors in this run

  virtual void OnStart() {}
  virtual void showBanner();
  virtual void hideBanner();
  virtual const char* className() const { return "BaseBannerAdScript"; }

  void start() override { OnStart(); }
};

}  // namespace klotski
