#include "libcef/common/origin_whitelist_impl.h"

#include <algorithm>
#include <mutex>

#include "include/cef_origin_whitelist.h"
#include "include/cef_parser.h"

namespace cef_internal {
namespace {

struct Whitelist {
  std::mutex mutex;
  std::vector<CrossOriginWhitelistEntry> entries;
};

Whitelist& GetWhitelist() {
  static Whitelist* whitelist = new Whitelist;  // lives as long as the process
  return *whitelist;
}

// The entry the arguments name. False when |source_origin| is not a URL.
bool MakeEntry(const CefString& source_origin, const CefString& target_protocol,
               const CefString& target_domain, bool allow_target_subdomains,
               CrossOriginWhitelistEntry* entry) {
  CefURLParts parts;
  if (source_origin.ToString().empty() || !CefParseURL(source_origin, parts))
    return false;
  *entry = {source_origin.ToString(), target_protocol.ToString(),
            target_domain.ToString(), allow_target_subdomains};
  return true;
}

}  // namespace

std::vector<CrossOriginWhitelistEntry> GetCrossOriginWhitelist() {
  auto& whitelist = GetWhitelist();
  std::lock_guard<std::mutex> lock(whitelist.mutex);
  return whitelist.entries;
}

}  // namespace cef_internal

bool CefAddCrossOriginWhitelistEntry(const CefString& source_origin,
                                     const CefString& target_protocol,
                                     const CefString& target_domain,
                                     bool allow_target_subdomains) {
  cef_internal::CrossOriginWhitelistEntry entry;
  if (!cef_internal::MakeEntry(source_origin, target_protocol, target_domain,
                               allow_target_subdomains, &entry))
    return false;
  auto& whitelist = cef_internal::GetWhitelist();
  std::lock_guard<std::mutex> lock(whitelist.mutex);
  auto& entries = whitelist.entries;
  if (std::find(entries.begin(), entries.end(), entry) != entries.end())
    return false;
  entries.push_back(entry);
  return true;
}

bool CefRemoveCrossOriginWhitelistEntry(const CefString& source_origin,
                                        const CefString& target_protocol,
                                        const CefString& target_domain,
                                        bool allow_target_subdomains) {
  cef_internal::CrossOriginWhitelistEntry entry;
  if (!cef_internal::MakeEntry(source_origin, target_protocol, target_domain,
                               allow_target_subdomains, &entry))
    return false;
  auto& whitelist = cef_internal::GetWhitelist();
  std::lock_guard<std::mutex> lock(whitelist.mutex);
  auto& entries = whitelist.entries;
  auto it = std::find(entries.begin(), entries.end(), entry);
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

bool CefClearCrossOriginWhitelist() {
  auto& whitelist = cef_internal::GetWhitelist();
  std::lock_guard<std::mutex> lock(whitelist.mutex);
  whitelist.entries.clear();
  return true;
}
