/*
 * Keeps settings as static members of two structs, so code including the header shares one copy of
 * each without making an object. Most can be changed at run time, and nothing here locks them: set
 * them before other threads begin to read.
 */
#pragma once
// Flags and addresses of the library's larger applications. The game reads none of them; they
// keep the library complete. Credentials among them (secretKey, appkey) start empty and are to be
// filled from settings, never written here.
#include <string>
#include <vector>

namespace klotski {

// Switches and identifiers. Being inline, the members need no definition in a source file.
struct AppConfig {
  static inline bool noUpdate = false;
  static inline bool useLocalUrl = false;
  static inline bool useInsideData = false;
  static inline bool useOutsideResource = false;
  static inline bool useOutsideData = false;
  static inline bool useOutsideLua = false;
  static inline bool useOutsideUI = false;
  static inline bool useInsideUI = false;
  static inline bool ShowFPS = false;
  static inline bool isDebug = false;
  static inline bool testApp = false;
  static inline bool SDKInit = false;
  static inline bool noServiceState = false;
  static inline bool debugLua = false;
  static inline bool isLowMemroy = false;
  static inline bool destroyNoneVisSceneObj = false;
  static inline bool testMap = false;
  // This flag and the next two start as true, unlike the other switches, so an application that
  // does not want them must turn them off itself.
  static inline bool encryptPath = true;
  static inline bool useSDK = true;
  static inline bool dynamicScene = true;
  static inline int testPTID = 0;
  static inline int intJHSDK = 0;
  static inline int initBrightness = 0;
  static inline int testDownRate = 0;
  static inline std::string channelName;
  static inline std::string channelId;
  static inline std::string gameId;
  static inline std::string subGameId;
  static inline std::string productId;
  static inline std::string secretKey;
  static inline std::string appid;
  static inline std::string appkey;
  static inline std::string localVer;
  static inline std::string appConfigTestCdn;
  // Text, not a bool: "0" is a non-empty string, so compare its content instead of testing for
  // emptiness.
  static inline std::string isMusicingMusicing = "0";
  // A compile-time constant: it can select code with if constexpr, but changing it means building
  // again.
  static constexpr bool EDITOR_DEBUG = false;
};

// Path prefixes fixed at compile time, followed by addresses and versions that can be set while
// running.
struct GameConfig {
  static constexpr const char* assetBase = "";
  // There is no slash at the end here or in mapBase, so a joined name brings its own: "/res/model"
  // and "/a" give "/res/model/a".
  static constexpr const char* modelBase = "/res/model";
  static constexpr const char* mapBase = "/res/map";
  // Addresses, unset until an application sets them.
  static inline std::string resBaseUrl;
  static inline std::string appBaseUrl;
  static inline std::string srvListUrl;
  static inline std::string dataBaseUrl;
  static inline std::string upbyteUrl;
  static inline std::string downbyteUrl;
  static inline std::string dbBaseUrl;
  static inline std::string baseUrl;
  static inline std::string mineUrl;
  static inline std::string selectzoneUrl;
  static inline std::string getzonesUrl;
  static inline std::string noticUrl;
  static inline std::string testCdnUrl;
  static inline std::string testPhpUrl;
  static inline std::string phpUrl;
  static inline std::string commUrl;
  static inline std::string serverUrl;
  // Adding an entry may move the strings, so do not hold a reference to one across a change.
  static inline std::vector<std::string> baseUrlArr;
  // A number kept apart from the text resVer; setting one does not update the other.
  static inline int resVersion = 0;
  static inline bool LuaEncode = false;
  static inline std::string appVer;
  static inline std::string resVer;
  static inline std::string uiVer;
};

}  // namespace klotski
