// The per-process configuration store: permissions (named booleans), string
// settings, lists, the key whitelist and ignored keys for configuration texts,
// and change callbacks. Created on first use, never destroyed. Not locked:
// use it from one thread, or make no change while another thread looks up.
// Every line it logs goes to CEF's log at ERROR, file "orv_configuration",
// with the values of "secret" and "groupKey" masked.
#ifndef SHARED_ORV_CONFIGURATION_H_
#define SHARED_ORV_CONFIGURATION_H_

#include <json/value.h>
#include <log4cxx/fileappender.h>
#include <log4cxx/logger.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class ORVSoundManager;

class ORVConfiguration {
 public:
  // What texts may put in the store: far above any real configuration (tens
  // of members), so that neither one text nor texts one after another make
  // the process grow without end. A text with more values than
  // kMaxTextValues (counted before parsing, as JsonValuesAtMost counts) is
  // refused unparsed. An update that would take the store past
  // kMaxStoredMembers settings, permissions and ids, or kMaxStoredBytes of
  // their names and texts (a setting it replaces counted as kept), is
  // refused whole. Either refusal is one line, and nothing of the text is
  // applied or kept.
  static constexpr size_t kMaxTextValues = 100000;
  static constexpr size_t kMaxStoredMembers = 10000;
  static constexpr size_t kMaxStoredBytes = 16 * 1024 * 1024;

  // The store of this process, constructed by the first call (which attaches
  // the log appender and loads the default permissions). The first call must
  // not race another first call.
  static ORVConfiguration* get();
  // getPermission on the store, creating the store first when needed.
  static bool checkPermission(std::string name);
  // Builds the program's log appender and attaches it to the log4cxx root
  // logger (see log_proxy_appender.h). Called once by the constructor.
  static void AddLogAppender();

  // The permission stored under ToLower(name); false when there is none.
  bool getPermission(std::string name);
  // Stores |value| under ToLower(name); true when the stored value changed (a
  // missing name reads as false).
  bool setSecurity(std::string name, bool value);
  // The string setting under exactly |key|; "" when there is none.
  std::string GetConfig(std::string key);
  // Stores |value| under |key|; true when the text changed (a missing key
  // reads as "").
  bool SetStringConfig(std::string key, std::string value);
  // Stores one scalar: "true"/"false" in any case become a permission, any
  // other text a string setting. Runs the key's change callback on a change.
  void SaveConfigurationSetting(std::string key, std::string value);
  // Hands lists under "ValidURLPrefix" and "AuthorizedHeaderPrefix" (any
  // case) to SetValidURLPrefix and SetAuthorizedHeaderPrefix; ignores others.
  void SaveConfigurationSetting(std::string key, std::vector<std::string> values);
  // While the prefix gate is open: rebuilds CEF's cross-origin whitelist from
  // the setting "baseUrl" to each prefix, and keeps the list.
  void SetValidURLPrefix(std::vector<std::string> prefixes);
  // While the prefix gate is open: keeps the list.
  void SetAuthorizedHeaderPrefix(std::vector<std::string> prefixes);
  void setupDefaultPermissions();

  // Applies a configuration text with the key whitelist enforced, merging its
  // top-level members into configRoot. False (after logging) when the text is
  // refused for the bounds above, not valid JSON or a value cannot be
  // converted; members applied before a failing one stay.
  bool ApplyConfiguration(std::string text);
  // Applies a configuration text; |enforceWhitelist| limits the top-level
  // keys to the whitelist. Same failure rule as ApplyConfiguration.
  bool parseJSONConfiguration(std::string text, bool enforceWhitelist);
  // The text that the store keeps for a scalar JSON value (see the .cc for
  // the number formats). False, with the reason in |*failure|, for a real
  // outside the signed 32-bit range. Arrays and objects give "" (logged).
  static bool getValueAsString(Json::Value& value, std::string* text, std::string* failure);
  // Each element through getValueAsString, cut before the first failure;
  // empty for a value that is not an array.
  static std::vector<std::string> getValueAsVector(Json::Value& value);

  typedef void (*ChangeCallback)(std::string key, std::string value);

 private:
  friend class ORVConfigurationTestPeer;

  ORVConfiguration();
  // The program never ends a store: it lives until the process ends. Only
  // the tests' reset does, so that tests can share one process.
  ~ORVConfiguration();

  // Whether SaveConfigurationSetting stores |value| as a permission:
  // "true" or "false" in any case.
  static bool IsPermissionText(const std::string& value);

  // One step of applying a parsed text: a line, a setting or the end.
  struct Step;
  enum class Applied { kWhole, kInPart, kRefused };

  // True when |text| has at most kMaxTextValues values; else one line.
  bool AdmitText(const std::string& text);
  // The failure lines of a text that is not JSON, given masked; false.
  bool RefuseUnreadable(const std::string& masked);
  // Applies the parsed text |root|, whose masked form the log shows: the
  // steps are planned first, so that an update past the store's bounds is
  // refused before any of them is taken.
  Applied ApplyParsed(Json::Value& root, const std::string& masked, bool enforceWhitelist);
  // What applying |root| does, in order; nothing of it is done yet.
  std::vector<Step> Plan(Json::Value& root, bool enforceWhitelist) const;
  // True when the store stays within its bounds once |plan| is taken; else
  // one line.
  bool AdmitGrowth(const std::vector<Step>& plan) const;

  static ORVConfiguration* instance;

  // The last text applied and the merged top-level members: kept for the
  // store's users, although nothing in these programs reads them back.
  std::string configJson;
  Json::Value configRoot;
  // Held, though the store writes its lines to CEF's log, not here.
  log4cxx::LoggerPtr logger;
  // Never set: the store writes no log file of its own.
  log4cxx::FileAppenderPtr fileAppender;
  std::map<std::string, bool> permissions;
  std::map<std::string, std::string> stringConfig;
  // The lists are kept for their users; nothing here reads them back.
  std::vector<std::string> validUrlPrefixes;
  std::vector<std::string> ouIds;
  std::vector<std::string> authorizedHeaderPrefixes;
  std::vector<std::string> keyWhitelist;
  std::vector<std::string> ignoredKeys;
  // The list operations act only while this is set; nothing in the program
  // sets it.
  void* prefixGate;
  std::map<std::string, ChangeCallback> changeCallbacks;
  ORVSoundManager* soundManager;
};

#endif  // SHARED_ORV_CONFIGURATION_H_
