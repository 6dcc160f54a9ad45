#pragma once
// The host application's switches and calls that the compliance screens rely on, asked of the
// host activity by method name as the phone's bridge does:
//
//   if (AndroidUtil::iSAgeTip() == 1) ageButton.setActive(true);
//   AndroidUtil::showIndependentPrivacy();                        // the host's own privacy screen
//   AndroidUtil::SetHostActivity(std::make_shared<MyHost>());     // the bridge, once joined
//
// Without a host activity the answers are the host configuration's (assets/config/host.json,
// read by LoadHostConfig; until then the built-in defaults of HostConfig). Main thread only.
#include <memory>
#include <string>
#include <string_view>

namespace klotski {

// The host activity's methods, by name. callInt answers the method's integer result.
class HostActivity {
 public:
  virtual ~HostActivity() = default;
  virtual int callInt(std::string_view method) = 0;
  virtual void call(std::string_view method) = 0;
};

// The host configuration's switches (1 = on).
struct HostConfig {
  int iSAgeTip = 1;                        // the age-notice button is offered
  int iSShowPrivacyPolicy = 1;             // the privacy entry opens the in-game panel
  int iSShowIndependentPrivacyPolicy = 0;  // ... or the host's own privacy screen
  int isNeedNameCodeVerifed = 0;           // the settings offer the real-name verification screen

  // Members missing from the file keep these defaults; false (and *error) when the file cannot
  // be read or is not such a record.
  static bool load(const std::string& path, HostConfig& config, std::string* error = nullptr);
};

class AndroidUtil {
 public:
  static int iSAgeTip();
  static int iSShowPrivacyPolicy();
  static int iSShowIndependentPrivacyPolicy();
  static void showIndependentPrivacy();
  static int isNeedNameCodeVerifed();

  // The host activity the calls go to; null: answers from the host configuration.
  static void SetHostActivity(std::shared_ptr<HostActivity> activity);
  static std::shared_ptr<HostActivity> hostActivity();
  // Reads <assetsDir>/config/host.json into the configuration the defaults come from (an error
  // line in the host log when the file is there but unreadable).
  static void LoadHostConfig(const std::string& assetsDir);
  static void SetHostConfig(const HostConfig& config);
  static HostConfig hostConfig();
};

}  // namespace klotski
