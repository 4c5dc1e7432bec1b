// The list settings: URL prefixes feeding CEF's cross-origin whitelist, and
// header prefixes. Both act only while the store's prefix gate is open.
#include "include/cef_origin_whitelist.h"
#include "include/cef_parser.h"
#include "shared/config_masking.h"
#include "shared/orv_configuration.h"
#include "shared/orv_configuration_log.h"
#include "shared/string_util.h"

void ORVConfiguration::SaveConfigurationSetting(std::string key, std::vector<std::string> values) {
  const std::string lowered = ToLower(key);
  if (lowered == ToLower("ValidURLPrefix")) {
    ORV_CONFIG_LOG() << "Setting URL Prefix, length: " << values.size();
    SetValidURLPrefix(values);
  } else if (lowered == ToLower("AuthorizedHeaderPrefix")) {
    SetAuthorizedHeaderPrefix(values);
  }
}

void ORVConfiguration::SetValidURLPrefix(std::vector<std::string> prefixes) {
  if (!prefixGate) return;
  ORV_CONFIG_LOG() << "Setting CORS whitelist";
  // Cleared before baseUrl is examined, so without a usable baseUrl CEF's list ends up empty while
  // validUrlPrefixes keeps its earlier content.
  CefClearCrossOriginWhitelist();

  const std::string base_url = ORVConfiguration::get()->GetConfig("baseUrl");
  CefURLParts base_parts;
  if (base_url.empty() || !CefParseURL(base_url, base_parts)) return;
  const std::string port = base_parts.port.ToString();
  // Only scheme, host and any explicit port are kept, because CEF expects the source as an origin,
  // without a path.
  const std::string base_origin = base_parts.scheme.ToString() + "://" +
                                  base_parts.host.ToString() + (port.empty() ? "" : ":" + port);

  if (prefixes.empty()) {
    // In CEF an empty domain with subdomains allowed matches every host, so an empty list opens
    // all https and http targets to the base origin.
    CefAddCrossOriginWhitelistEntry(base_origin, "https", "", true);
    CefAddCrossOriginWhitelistEntry(base_origin, "http", "", true);
  } else {
    // These additions become part of the kept list: two prefixes passed in are stored as four. An
    // unset updateUrl adds "", which the loop passes over.
    prefixes.push_back(GetConfig("updateUrl"));
    prefixes.push_back("blob:");
  }
  validUrlPrefixes = prefixes;

  for (const std::string& entry : validUrlPrefixes) {
    // Targets at the base origin itself need no cross-origin entry. The origin may appear anywhere
    // in the entry for it to be skipped.
    if (entry.find(base_origin) != std::string::npos) continue;
    ORV_CONFIG_LOG() << "Adding whitelist entry for: " << MaskConfigurationText(entry)
                     << " size: " << entry.size();
    CefURLParts parts;
    if (entry.empty() || !CefParseURL(entry, parts)) continue;
    const std::string scheme = parts.scheme.ToString();
    const std::string host = parts.host.ToString();
    // Passing false limits the entry to this exact host; the prefix's port and path are not handed
    // to CEF.
    const bool added = CefAddCrossOriginWhitelistEntry(base_origin, scheme, host, false);
    ORV_CONFIG_LOG() << "Added whitelist entry for:" << MaskConfigurationText(scheme + "//" + host)
                     << " to : " << MaskConfigurationText(base_origin) << " : " << added;
  }
}

void ORVConfiguration::SetAuthorizedHeaderPrefix(std::vector<std::string> prefixes) {
  if (!prefixGate) return;
  ORV_CONFIG_LOG() << "Setting Header Prefixes";
  authorizedHeaderPrefixes = prefixes;
}
