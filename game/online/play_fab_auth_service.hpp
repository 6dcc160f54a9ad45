#pragma once
// The login services: the device signs in to the leaderboard service without any input (a silent
// login with its Android ID, which creates the account on first use). Two classes with the same
// operations and settings keys: PlayFabAuthService (the login panel listens to its events, and it
// carries the run's player state) and PlayFabAuthServiceForManager (the leaderboard client
// listens to its events). Each is created on first use and has its own static events.
//
//   auto sub = PlayFabAuthServiceForManager::OnLoginSuccess.subscribe([](const LoginResult& r) { ... });
//   PlayFabAuthServiceForManager::Instance().Authenticate(Authtypes::Silent);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/ads/ad_event.hpp"
#include "game/online/play_fab_client_api.hpp"

namespace klotski {

enum class Authtypes : std::int32_t {
  None = 0,
  Silent = 1,
  UsernameAndPassword = 2,
  EmailAndPassword = 3,
  RegisterPlayFabAccount = 4,
};

inline constexpr const char* kPlayFabLoginRememberKey = "PlayFabLoginRemember";
inline constexpr const char* kPlayFabIdPassGuidKey = "PlayFabIdPassGuid";
inline constexpr const char* kPlayFabAuthTypeKey = "PlayFabAuthType";
inline constexpr const char* kPlayFabDisplayNameIdKey = "PlayFabDisplayNameIdKey";

template <class Self>
class PlayFabAuthServiceBase {
 public:
  static Self& Instance();
  // Drops the instance and the latest login (the scene's end).
  static void Dispose();

  static inline AdEvent<> OnDisplayAuthentication;
  static inline AdEvent<const LoginResult&> OnLoginSuccess;
  static inline AdEvent<const PlayFabError&> OnPlayFabError;

  // Unused by this game (its logins are silent).
  std::string Email, Username, Password, AuthTicket;
  // Which parts of the account a login answers with.
  GetPlayerCombinedInfoRequestParams InfoRequestParams;
  bool ForceLink = false;

  static const std::string& PlayFabId() { return _playFabId; }
  static const std::string& SessionTicket() { return _sessionTicket; }

  // Read and written straight through the settings store.
  bool RememberMe() const;
  void SetRememberMe(bool remember);
  Authtypes AuthType() const;
  void SetAuthType(Authtypes type);
  std::string RememberMeId() const;
  // Empty stores a new random GUID text instead.
  void SetRememberMeId(const std::string& id);
  std::string RememberMeDisplayNameId() const;
  void SetRememberMeDisplayNameId(const std::string& name);
  // Deletes "PlayFabLoginRemember", "PlayFabIdPassGuid" and "PlayFabAuthType" (not the name).
  void ClearRememberMe();

  void Authenticate(Authtypes authType);
  // By the stored AuthType: None raises OnDisplayAuthentication, Silent logs in silently; the
  // e-mail and register logins are not offered by this game, and UsernameAndPassword does nothing.
  void Authenticate();
  // With a callback the result goes to it (null on failure) instead of the events.
  void SilentlyAuthenticate(std::function<void(const LoginResult*)> callback = nullptr);

  virtual ~PlayFabAuthServiceBase() = default;

 protected:
  PlayFabAuthServiceBase() = default;

 private:
  static inline std::string _playFabId;
  static inline std::string _sessionTicket;
  static std::unique_ptr<Self>& slot();
};

class PlayFabAuthService : public PlayFabAuthServiceBase<PlayFabAuthService> {
 public:
  // The display name known in this run ("" until a login with a name).
  std::string tempDisplayNameId;
  // The player's id in this run; the board marks that row as the player's own.
  std::string playFabId;
  // Set when a display name was created in this run; never cleared.
  bool firstDisplay = false;
};

class PlayFabAuthServiceForManager : public PlayFabAuthServiceBase<PlayFabAuthServiceForManager> {};

extern template class PlayFabAuthServiceBase<PlayFabAuthService>;
extern template class PlayFabAuthServiceBase<PlayFabAuthServiceForManager>;

}  // namespace klotski
