/*
 * Keeps the process-wide list of cross-origin whitelist entries and implements the public calls
 * that add, remove and clear them. Adding and removing both go through ChangeWhitelist, which
 * checks the source origin, builds the entry and runs the caller's lambda under the lock. Readers
 * get a snapshot from GetCrossOriginWhitelist.
 */
#include "libcef/common/origin_whitelist_impl.h"

#include <algorithm>
#include <mutex>

#include "include/cef_origin_whitelist.h"
#include "include/cef_parser.h"

namespace cef_internal {
namespace {

struct Whitelist {
  // Guards |entries|; each function that touches them takes it first.
  std::mutex mutex;
  std::vector<CrossOriginWhitelistEntry> entries;
};

Whitelist& GetWhitelist() {
  static Whitelist* whitelist = new Whitelist;  // lives as long as the process
  return *whitelist;
}

// Runs |change(entries, entry)| under the whitelist's lock, with the entry
// the arguments name, and returns its answer. False, without running it,
// when |source_origin| is not a URL.
template <typename Change>
bool ChangeWhitelist(const CefString& source_origin, const CefString& target_protocol,
                     const CefString& target_domain, bool allow_target_subdomains, Change change) {
  CefURLParts parts;
  // The parsed parts serve only as a validity test; the entry keeps the origin text as given.
  if (source_origin.ToString().empty() || !CefParseURL(source_origin, parts)) return false;
  const CrossOriginWhitelistEntry entry = {source_origin.ToString(), target_protocol.ToString(),
                                           target_domain.ToString(), allow_target_subdomains};
  auto& whitelist = GetWhitelist();
  std::lock_guard<std::mutex> lock(whitelist.mutex);
  // Runs with the lock held, so |change| must not call back into the functions here that take the
  // same mutex, which is not recursive.
  return change(whitelist.entries, entry);
}

}  // namespace

std::vector<CrossOriginWhitelistEntry> GetCrossOriginWhitelist() {
  auto& whitelist = GetWhitelist();
  std::lock_guard<std::mutex> lock(whitelist.mutex);
  // The copy is made before the lock is released, so the caller can walk it while other threads
  // change the list.
  return whitelist.entries;
}

}  // namespace cef_internal

using cef_internal::CrossOriginWhitelistEntry;

bool CefAddCrossOriginWhitelistEntry(const CefString& source_origin,
                                     const CefString& target_protocol,
                                     const CefString& target_domain, bool allow_target_subdomains) {
  return cef_internal::ChangeWhitelist(
      source_origin, target_protocol, target_domain, allow_target_subdomains,
      [](std::vector<CrossOriginWhitelistEntry>& entries, const CrossOriginWhitelistEntry& entry) {
        // Refusing duplicates keeps at most one equal entry, which is why removal erases a single
        // match.
        if (std::find(entries.begin(), entries.end(), entry) != entries.end()) return false;
        entries.push_back(entry);
        return true;
      });
}

bool CefRemoveCrossOriginWhitelistEntry(const CefString& source_origin,
                                        const CefString& target_protocol,
                                        const CefString& target_domain,
                                        bool allow_target_subdomains) {
  return cef_internal::ChangeWhitelist(
      source_origin, target_protocol, target_domain, allow_target_subdomains,
      [](std::vector<CrossOriginWhitelistEntry>& entries, const CrossOriginWhitelistEntry& entry) {
        auto it = std::find(entries.begin(), entries.end(), entry);
        // Nothing matched, so the list is unchanged.
        if (it == entries.end()) return false;
        entries.erase(it);
        return true;
      });
}

// Succeeds on an empty list too.
bool CefClearCrossOriginWhitelist() {
  auto& whitelist = cef_internal::GetWhitelist();
  std::lock_guard<std::mutex> lock(whitelist.mutex);
  whitelist.entries.clear();
  return true;
}
