/*
 * Gathers one snapshot of the machine, the installation and the configuration for pages. toJSON
 * joins the getters declared in the header, settings and permissions from the configuration store,
 * and texts fixed at build time. It keeps nothing between calls, so a changed setting shows up in
 * the next object built.
 */
#include "shared/platform_info.h"

#include "shared/orv_configuration.h"

#ifndef ORV_CLIENT_COMMIT_HASH
// Used when the build defines no hash. A build's own definition must be a quoted string literal,
// since toJSON hands it to Json::Value as text.
#define ORV_CLIENT_COMMIT_HASH "0000000000000000000000000000000000000000"
#endif
#ifndef ORV_COMMON_COMMIT_HASH
#define ORV_COMMON_COMMIT_HASH "0000000000000000000000000000000000000000"
#endif

namespace platform_info {

Json::Value toJSON() {
  // Every value is read when its member is set; jsoncpp orders the members
  // by name, whatever the order here.
  auto setting = [](const char* key) {
    // The store is asked for again on each key, so no pointer to it is held from one member to the
    // next.
    return Json::Value(ORVConfiguration::get()->GetConfig(key));
  };
  Json::Value info;
  info["RAM"] = Json::Value(getRamSize());
  info["os_description"] = Json::Value(osDescription());
  info["os_version"] = Json::Value(osVersion());
  info["client_version"] = Json::Value("7.1.0");
  // One setting goes out under two member names; a change to its key belongs on both lines.
  info["HBX_url"] = setting("hbxUrl");
  info["hbxUrl"] = setting("hbxUrl");
  info["contentCache"] = setting("contentCache");
  info["httpsProxy"] = setting("httpsProxy");
  info["autoUpdate"] = Json::Value(ORVConfiguration::checkPermission("autoUpdate"));
  info["startupUrl"] = setting("startupUrl");
  info["sb_os"] = Json::Value(sbOSName());
  info["installPath"] = Json::Value(installPath());
  info["machineName"] = Json::Value(machineName());
  info["machine"] = Json::Value(machineName());
  info["sysname"] = Json::Value(osName());
  info["username"] = Json::Value(username());
  info["clientCommitHash"] = Json::Value(ORV_CLIENT_COMMIT_HASH);
  info["commonCommitHash"] = Json::Value(ORV_COMMON_COMMIT_HASH);
  info["clientLibCommitHash"] = Json::Value("");
  info["updateUrl"] = setting("updateUrl");
  info["sbOSArchName"] = Json::Value(sbOSArchName());
  info["minorVersion"] = Json::Value(clientMinorVersion());
  info["schoolId"] = setting("schoolId");
  info["schoolName"] = setting("schoolName");
  info["districtId"] = setting("districtId");
  info["districtName"] = setting("districtName");
  info["contentCacheEnable"] =
      Json::Value(ORVConfiguration::get()->getPermission("contentCacheEnable"));
  info["loadSimulationEnable"] =
      Json::Value(ORVConfiguration::get()->getPermission("loadSimulationEnable"));
  // Both members run the address lookup separately. Without a usable address they hold the text
  // "error", not an empty one.
  info["ipAddress"] = Json::Value(getIpAddress());
  info["internalIp"] = Json::Value(getIpAddress());
  info["orgUnitId"] = setting("orgUnitId");
  info["orgUnitName"] = setting("orgUnitName");
  info["deviceId"] = setting("deviceId");
  return info;
}

}  // namespace platform_info
