// CEF's cross-origin whitelist: per process, it lets pages of a source origin
// reach a target protocol and domain.
#ifndef CEF_INCLUDE_CEF_ORIGIN_WHITELIST_H_
#define CEF_INCLUDE_CEF_ORIGIN_WHITELIST_H_

#include "include/internal/cef_string.h"

// Adds an entry. An empty |target_domain| matches every domain. Returns false
// when |source_origin| is not a valid URL or the same entry exists already.
bool CefAddCrossOriginWhitelistEntry(const CefString& source_origin,
                                     const CefString& target_protocol,
                                     const CefString& target_domain, bool allow_target_subdomains);

// Removes the entry equal in all four parts. False when there is none.
bool CefRemoveCrossOriginWhitelistEntry(const CefString& source_origin,
                                        const CefString& target_protocol,
                                        const CefString& target_domain,
                                        bool allow_target_subdomains);

// Removes every entry. Returns true.
bool CefClearCrossOriginWhitelist();

#endif  // CEF_INCLUDE_CEF_ORIGIN_WHITELIST_H_
