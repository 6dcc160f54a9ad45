#pragma once
// What the ad managers ask of a rewarded or interstitial worker, and the load states the workers
// share. A worker deals with one ad network: it loads an ad ahead of time, shows it on request,
// and reports back through the callbacks it was given.
#include <functional>
#include <string>

namespace klotski {

enum class LoadState { NONE = 0, LOADING = 1, LOADFAIL = 2, LOADSUCC = 3 };

const char* loadStateName(LoadState state);

class IAdWorker {
 public:
  // (earned or shown, the request's tag)
  using ActionCallBack = std::function<void(bool, const std::string&)>;
  using BoolCallBack = std::function<void(bool)>;

  virtual ~IAdWorker() = default;
  // The player wants to see an ad now.
  virtual void UserChoseToWatchAd(const std::string& adType, ActionCallBack actionCallBack,
                                  BoolCallBack failActionCallBack, BoolCallBack requireNextAdCallBack,
                                  BoolCallBack closeCallBack) = 0;
  // Loads an ad in the background.
  virtual void CreateAndLoadAd(bool needErrorTip) = 0;
  // Installs the callbacks without a request.
  virtual void setCallBack(ActionCallBack actionCallBack, BoolCallBack failActionCallBack,
                           BoolCallBack requireNextAdCallBack) = 0;
  virtual bool isAdReady() = 0;
};

}  // namespace klotski
