/*
 * Holds the scalar side of the configuration store: construction with built-in defaults, lookups,
 * writes and change notification. SaveConfigurationSetting routes a value by its text alone,
 * either to the permission map, whose keys are lower-cased, or to the string map, whose keys are
 * exact. The maps are independent, so one name can have an entry in each. Both setters report
 * whether the value a reader would see has changed, and that result decides whether a callback
 * registered for the key runs.
 */
#include "shared/orv_configuration.h"

#include "compat/json/json_compat.h"
#include "shared/config_masking.h"
#include "shared/orv_configuration_log.h"
#include "shared/orv_sound_manager.h"
#include "shared/string_util.h"

namespace {

// Plan compares these names exactly, case included. It looks up a member of the "config" object
// with "config." in front, so "baseUrl" inside "config" is accepted through "config.baseUrl",
// while a top-level "baseUrl" is skipped when the whitelist is enforced.
const char* const kKeyWhitelist[] = {
    "toolkitUrl",
    "ouIds",
    "deviceId",
    "secret",
    "config",
    "updateDate",
    "config.autoUpdate",
    "config.baseUrl",
    "config.contentCache",
    "config.contentCacheEnable",
    "config.deviceId",
    "config.districtId",
    "config.districtName",
    "config.groupKey",
    "config.httpsProxy",
    "config.hbxUrl",
    "config.loadSimulationEnable",
    "config.orgUnitId",
    "config.orgUnitName",
    "config.schoolId",
    "config.schoolName",
    "config.startupUrl",
    "config.updateDate",
    "config.updateFile",
};

// Tested before the whitelist and for top-level keys only, so these are dropped without a skip
// line whether or not the whitelist is enforced.
const char* const kIgnoredKeys[] = {
    "createDate", "internalIp",      "externalIp", "joinType",          "lastSeenDate", "latitude",
    "longitude",  "computerDetails", "groupIds",   "createdFromLoader", "client",
};

const char kDefaultPermissions[] =
    "{ \"AllowAltTab\": false,    \"AllowMouseRightClick\": false,"
    "  \"ClearClipboardOnBegin\": true,    \"ClearClipboardOnExit\": true,"
    "  \"HideTaskBar\": true,    \"SingleWindow\": true,"
    "  \"CacheBrowserToMemory\": true,    \"AllowFunctionKeys\": false,"
    "  \"AllowAltKeys\": false,    \"AllowMenuKeys\": false,"
    "  \"AllowPrintScreen\": false,    \"AllowDiskFileLogging\": false,"
    "  \"AllowSystemEventLogging\": false,    \"ShowWindowMaximized\": true,"
    "  \"autoUpdate\": false }";

// Read only when kDefaultPermissions cannot be parsed, which is why the names are listed apart
// from it. Each is then false, even one whose default is true, such as HideTaskBar.
const char* const kDefaultPermissionNames[] = {
    "AllowAltTab",
    "AllowMouseRightClick",
    "ClearClipboardOnBegin",
    "ClearClipboardOnExit",
    "HideTaskBar",
    "SingleWindow",
    "CacheBrowserToMemory",
    "AllowFunctionKeys",
    "AllowAltKeys",
    "AllowMenuKeys",
    "AllowPrintScreen",
    "AllowDiskFileLogging",
    "AllowSystemEventLogging",
    "ShowWindowMaximized",
    "autoUpdate",
};

}  // namespace

ORVConfiguration* ORVConfiguration::instance = nullptr;

ORVConfiguration::ORVConfiguration()
    : configRoot(Json::nullValue), prefixGate(nullptr), soundManager(nullptr) {
  logger = log4cxx::Logger::getLogger("com.orv.sb.ORVConfiguration");
  soundManager = new ORVSoundManager;
  keyWhitelist.assign(std::begin(kKeyWhitelist), std::end(kKeyWhitelist));
  ignoredKeys.assign(std::begin(kIgnoredKeys), std::end(kIgnoredKeys));
  AddLogAppender();
  setupDefaultPermissions();
}

ORVConfiguration::~ORVConfiguration() { delete soundManager; }

ORVConfiguration* ORVConfiguration::get() {
  // The pointer is assigned only after the constructor returns, so nothing the constructor calls
  // may go through get(): it would still find null and construct another store.
  if (!instance) instance = new ORVConfiguration;
  return instance;
}

bool ORVConfiguration::checkPermission(std::string name) { return get()->getPermission(name); }

bool ORVConfiguration::getPermission(std::string name) {
  // Uses find, not operator[], so asking for an unknown name adds no entry and does not count
  // toward kMaxStoredMembers.
  auto it = permissions.find(ToLower(name));
  return it != permissions.end() && it->second;
}

bool ORVConfiguration::setSecurity(std::string name, bool value) {
  bool& stored = permissions[ToLower(name)];  // a new entry reads false
  // Storing false under a new name adds an entry but reports no change, so
  // SaveConfigurationSetting runs no callback for it.
  bool changed = stored != value;
  stored = value;
  return changed;
}

std::string ORVConfiguration::GetConfig(std::string key) {
  auto it = stringConfig.find(key);
  return it == stringConfig.end() ? std::string() : it->second;
}

bool ORVConfiguration::SetStringConfig(std::string key, std::string value) {
  std::string& stored = stringConfig[key];  // a new entry reads ""
  bool changed = stored != value;
  stored = value;
  return changed;
}

// Five is the length of "false", the longest text that can match. AdmitGrowth applies the same
// test, so it counts a setting in the map where it will land.
bool ORVConfiguration::IsPermissionText(const std::string& value) {
  // Longer texts are not lower-cased: a setting can be megabytes long.
  if (value.size() > 5) return false;
  const std::string lowered = ToLower(value);
  return lowered == "true" || lowered == "false";
}

void ORVConfiguration::SaveConfigurationSetting(std::string key, std::string value) {
  ORV_CONFIG_LOG() << "Setting config " << MaskConfigurationText(key) << " to "
                   << (IsMaskedConfigurationKey(key) ? "***" : MaskConfigurationText(value));
  const bool changed = IsPermissionText(value) ? setSecurity(key, ToLower(value) == "true")
                                               : SetStringConfig(key, value);
  // The key is looked up as given, case included, even when the permission was stored lower-cased.
  // The callback runs after the store is updated and receives the original text, for example
  // "TRUE".
  auto callback = changeCallbacks.find(key);
  if (changed && callback != changeCallbacks.end()) {
    ORV_CONFIG_LOG() << "Found a callback for changed key: " << MaskConfigurationText(key)
                     << ", calling it.";
    callback->second(key, value);
  }
}

// Goes straight to setSecurity, so defaults are neither logged nor announced to callbacks.
void ORVConfiguration::setupDefaultPermissions() {
  Json::Value defaults;
  if (!json_compat::Parse(kDefaultPermissions, &defaults) || !defaults.isObject()) {
    for (const char* name : kDefaultPermissionNames) setSecurity(name, false);
    return;
  }
  for (const std::string& name : defaults.getMemberNames()) {
    setSecurity(name, defaults[name].asBool());
  }
}
