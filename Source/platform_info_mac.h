// The rules behind two platform getters, apart from the system calls that
// feed them.
#ifndef SOURCE_PLATFORM_INFO_MAC_H_
#define SOURCE_PLATFORM_INFO_MAC_H_

#include <ifaddrs.h>

#include <string>

namespace platform_info {

// The browser bundle for a main bundle path: three components up when the
// main bundle's parent folder path ends in "Frameworks", else the path itself.
std::string browserBundleForMainBundle(const std::string& mainBundle);

// The path of |name| in the folder that holds |browserBundle|, joined as
// NSString's path methods join them: no doubled "/" beside the root folder,
// and a bundle path without folder gives |name| alone.
std::string pathBesideBundle(const std::string& browserBundle, const std::string& name);

// The address that getIpAddress reports for an interface list (see
// platform_info.h); "error" when no entry qualifies.
std::string ipAddressFromInterfaces(const struct ifaddrs* interfaces);

}  // namespace platform_info

#endif  // SOURCE_PLATFORM_INFO_MAC_H_
