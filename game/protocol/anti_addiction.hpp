#pragma once
// The anti-addiction service as the game's start-up speaks to it: initialisation with the game's
// client id, a start for one player identifier, and the messages the service answers with (a code
// and, for some codes, a title and a description). The start-up (game/startup's InitConfig) uses
// only this surface; the service of this machine (services/antiaddiction) implements it, and a
// phone build puts the real service's binding behind the same class.
//
//   service.init(clientId, AntiAddictionConfig{}, onMessage, onError);
//   service.startup(playerIdentifier, /*useServiceLogin=*/false);
//   // later: onMessage({500}) -> service.enterGame();   onMessage({9002}) -> service.leaveGame(), quit
//
// Handlers are called on the main thread, at the start of a frame, never from inside the call
// that caused them.
#include <functional>
#include <string>

namespace klotski {

// The codes the service answers with.
namespace anti_addiction_code {
inline constexpr int LOGIN_SUCCESS = 500;         // the player may play: the game enters
inline constexpr int LOGOUT = 1000;               // the service was told the player leaves
inline constexpr int SWITCH_ACCOUNT = 1001;       // the player asked to switch accounts in its dialog
inline constexpr int NIGHT_STRICT = 1030;         // a minor outside the hours allowed (the service shows why)
inline constexpr int TIME_LIMIT = 1050;           // a minor's playing time for today is used up
inline constexpr int AGE_LIMIT = 1100;            // below the game's age limit
inline constexpr int DATA_REQUEST_FAILED = 1200;  // the service could not be reached or refused the configuration
inline constexpr int REAL_NAME_STOP = 9002;       // the player closed the real-name window: must not enter
}  // namespace anti_addiction_code

struct AntiAddictionConfig {
  bool enableTimeLimit = true;      // playing-time limits on
  bool enablePaymentLimit = false;  // payment limits off (the game sells nothing)
  bool showSwitchAccount = false;   // the dialog offers no account change
};

struct AntiAddictionMessage {
  int code = 0;
  std::string title;        // the extras, when the code carries them
  std::string description;
};

class AntiAddictionService {
 public:
  using MessageHandler = std::function<void(const AntiAddictionMessage&)>;
  using ErrorHandler = std::function<void(const std::string&)>;

  virtual ~AntiAddictionService() = default;
  // A failed initialisation answers through onError (and the service then stays silent).
  virtual void init(const std::string& clientId, const AntiAddictionConfig& config, MessageHandler onMessage,
                    ErrorHandler onError) = 0;
  // Checks the player; useServiceLogin false: the game's own identifier, no login of the service.
  virtual void startup(const std::string& userIdentifier, bool useServiceLogin) = 0;
  // The player is in the game (the service starts counting the playing time).
  virtual void enterGame() = 0;
  // The player leaves (the service stops counting and forgets the session).
  virtual void leaveGame() = 0;
};

}  // namespace klotski
