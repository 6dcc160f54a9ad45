/*
 * Signs the device in to the leaderboard service and keeps the login choices in the host's
 * settings store. Authenticate(type) stores the type, the overload without arguments reads it back
 * and branches on it, and the silent branch sends a device login through the host's API. The reply
 * goes to the given callback or, without one, to the static events. The template is instantiated
 * for two classes: each has its own instance, events and latest login, but both share the same
 * settings keys.
 */
#include "game/online/play_fab_auth_service.hpp"

#include <openssl/rand.h>

#include "engine/core/log.hpp"
#include "game/online/leaderboard_host.hpp"

namespace klotski {
namespace {

engine::SettingsStore* store() {
  LeaderboardHost* host = LeaderboardHost::current();
  return host ? host->settings : nullptr;
}

// Makes a random version 4 GUID of 36 lower-case characters, or an empty text when the random
// source fails.
std::string newGuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) return {};
  // Masking fixes the version and variant bits: a random 0xAB in byte 6 becomes 0x4B, and 0xFF in
  // byte 8 becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    // Dashes go in before bytes 4, 6, 8 and 10, which gives groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
    s.push_back(kHex[b[i] >> 4]);
    s.push_back(kHex[b[i] & 15]);
  }
  return s;
}

}  // namespace

template <class Self>
std::unique_ptr<Self>& PlayFabAuthServiceBase<Self>::slot() {
  static std::unique_ptr<Self> instance;
  return instance;
}

template <class Self>
Self& PlayFabAuthServiceBase<Self>::Instance() {
  auto& s = slot();
  if (!s) s = std::make_unique<Self>();
  return *s;
}

template <class Self>
void PlayFabAuthServiceBase<Self>::Dispose() {
  // References taken from Instance() dangle after this, and the next Instance() builds an object
  // with default InfoRequestParams. The events and the stored settings stay as they are.
  slot().reset();
  _playFabId.clear();
  _sessionTicket.clear();
}

template <class Self>
bool PlayFabAuthServiceBase<Self>::RememberMe() const {
  auto* s = store();
  return s && s->getInt(kPlayFabLoginRememberKey, 0) == 1;
}

template <class Self>
void PlayFabAuthServiceBase<Self>::SetRememberMe(bool remember) {
  if (auto* s = store()) s->setInt(kPlayFabLoginRememberKey, remember ? 1 : 0);
}

template <class Self>
Authtypes PlayFabAuthServiceBase<Self>::AuthType() const {
  auto* s = store();
  return s ? static_cast<Authtypes>(s->getInt(kPlayFabAuthTypeKey, 0)) : Authtypes::None;
}

template <class Self>
void PlayFabAuthServiceBase<Self>::SetAuthType(Authtypes type) {
  if (auto* s = store()) s->setInt(kPlayFabAuthTypeKey, static_cast<int>(type));
}

template <class Self>
std::string PlayFabAuthServiceBase<Self>::RememberMeId() const {
  auto* s = store();
  return s ? s->getString(kPlayFabIdPassGuidKey, "") : std::string();
}

template <class Self>
void PlayFabAuthServiceBase<Self>::SetRememberMeId(const std::string& id) {
  if (auto* s = store()) s->setString(kPlayFabIdPassGuidKey, id.empty() ? newGuid() : id);
}

template <class Self>
std::string PlayFabAuthServiceBase<Self>::RememberMeDisplayNameId() const {
  auto* s = store();
  return s ? s->getString(kPlayFabDisplayNameIdKey, "") : std::string();
}

template <class Self>
void PlayFabAuthServiceBase<Self>::SetRememberMeDisplayNameId(const std::string& name) {
  if (auto* s = store()) s->setString(kPlayFabDisplayNameIdKey, name);
}

template <class Self>
void PlayFabAuthServiceBase<Self>::ClearRememberMe() {
  // The display name stays stored: the leaderboard client opens the login panel when it is empty.
  if (auto* s = store()) {
    s->deleteKey(kPlayFabLoginRememberKey);
    s->deleteKey(kPlayFabIdPassGuidKey);
    s->deleteKey(kPlayFabAuthTypeKey);
  }
}

template <class Self>
void PlayFabAuthServiceBase<Self>::Authenticate(Authtypes authType) {
  // The type must be stored first, since the overload without arguments takes it from the store.
  SetAuthType(authType);
  Authenticate();
}

template <class Self>
void PlayFabAuthServiceBase<Self>::Authenticate() {
  switch (AuthType()) {
    case Authtypes::None: OnDisplayAuthentication.invoke(); break;
    case Authtypes::Silent: SilentlyAuthenticate(); break;
    case Authtypes::EmailAndPassword:
    case Authtypes::RegisterPlayFabAccount:
      engine::log::debug("leaderboard: the e-mail and register logins are not offered by this game");
      break;
    case Authtypes::UsernameAndPassword: break;
  }
}

template <class Self>
void PlayFabAuthServiceBase<Self>::SilentlyAuthenticate(std::function<void(const LoginResult*)> callback) {
  LeaderboardHost* host = LeaderboardHost::current();
  // The handler outlives this call, so it holds its own copy of callback. It needs no instance,
  // because the events are static.
  const auto failed = [callback](const PlayFabError& e) {
    if (callback) {
      callback(nullptr);
      engine::log::error(e.GenerateErrorReport());
    } else {
      OnPlayFabError.invoke(e);
    }
  };
  // This failure is reported before the function returns, so a caller must have its own state
  // ready before it calls.
  if (!host || !host->api) {
    PlayFabError e;
    e.ApiEndpoint = std::string(leaderboard_api::kLoginWithAndroidDeviceID);
    e.ErrorMessage = "the leaderboard is not set up";
    failed(e);
    return;
  }
  LoginWithAndroidDeviceIDRequest request;
  request.TitleId = host->api->options().titleId;
  request.AndroidDevice = host->deviceModel;
  request.OS = host->operatingSystem;
  request.AndroidDeviceId = host->androidId ? host->androidId() : std::string();
  request.CreateAccount = true;
  // Copied while the request is built, so InfoRequestParams must be set before the login starts.
  request.InfoRequestParameters = InfoRequestParams;
  host->api->LoginWithAndroidDeviceID(
      request,
      [callback](const LoginResult& result, const std::any&) {
        // The instance may have been disposed meanwhile; the settings go through the host.
        LeaderboardHost* h = LeaderboardHost::current();
        if (h && h->settings && h->settings->getInt(kPlayFabLoginRememberKey, 0) == 1) {
          const std::string id = h->deviceUniqueIdentifier ? h->deviceUniqueIdentifier() : std::string();
          h->settings->setString(kPlayFabIdPassGuidKey, id.empty() ? newGuid() : id);
          h->settings->setInt(kPlayFabAuthTypeKey, static_cast<int>(Authtypes::Silent));
        }
        // Stored before the callback or event runs, so a listener can already read PlayFabId() and
        // SessionTicket().
        _playFabId = result.PlayFabId;
        _sessionTicket = result.SessionTicket;
        if (callback) callback(&result);
        else OnLoginSuccess.invoke(result);
      },
      failed);
}

// The member definitions are in this source file and the header declares both instantiations
// extern, so a further Self needs its own line here.
template class PlayFabAuthServiceBase<PlayFabAuthService>;
template class PlayFabAuthServiceBase<PlayFabAuthServiceForManager>;

}  // namespace klotski
