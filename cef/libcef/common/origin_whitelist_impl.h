// Read access to this process's cross-origin whitelist, for the layer and
// for tests.
#ifndef CEF_LIBCEF_COMMON_ORIGIN_WHITELIST_IMPL_H_
#define CEF_LIBCEF_COMMON_ORIGIN_WHITELIST_IMPL_H_

#include <string>
#include <vector>

namespace cef_internal {

struct CrossOriginWhitelistEntry {
  std::string source_origin;
  std::string target_protocol;
  std::string target_domain;
  bool allow_target_subdomains;

  bool operator==(const CrossOriginWhitelistEntry& other) const {
    return source_origin == other.source_origin && target_protocol == other.target_protocol &&
           target_domain == other.target_domain &&
           allow_target_subdomains == other.allow_target_subdomains;
  }
};

// The entries in the order they were added.
std::vector<CrossOriginWhitelistEntry> GetCrossOriginWhitelist();

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_ORIGIN_WHITELIST_IMPL_H_
