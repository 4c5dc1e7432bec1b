// The platform getters, through our macOS layer.
#include "Source/platform_info_mac.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include "macos/foundation.h"
#include "shared/platform_info.h"

namespace platform_info {
namespace {

const char kOSName[] = "SecureClientVersion.Mac";

}  // namespace

std::string browserBundleForMainBundle(const std::string& mainBundle) {
  using macos::PathByDeletingLastComponent;
  // For example, /Apps/A.app/Contents/Frameworks/B.app has the parent
  // /Apps/A.app/Contents/Frameworks, so the three steps up pass Frameworks and Contents and end at
  // /Apps/A.app. A main bundle at /Apps/A.app has the parent /Apps and comes back unchanged.
  if (!macos::HasSuffix(PathByDeletingLastComponent(mainBundle), "Frameworks")) return mainBundle;
  return PathByDeletingLastComponent(
      PathByDeletingLastComponent(PathByDeletingLastComponent(mainBundle)));
}

std::string pathBesideBundle(const std::string& browserBundle, const std::string& name) {
  return macos::PathByAppendingComponent(macos::PathByDeletingLastComponent(browserBundle), name);
}

std::string ipAddressFromInterfaces(const struct ifaddrs* interfaces) {
  std::string ipv4;
  std::string ipv6;
  for (const struct ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
    // An interface without an address has a null ifa_addr, so this test must come before sa_family
    // is read.
    if (!entry->ifa_addr || !entry->ifa_name) continue;
    if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    // A name shorter than two characters compares unequal here and is skipped.
    if (std::string(entry->ifa_name).compare(0, 2, "en") != 0) continue;
    const int family = entry->ifa_addr->sa_family;
    if (family == AF_INET) {
      char text[INET_ADDRSTRLEN];
      const auto* address = reinterpret_cast<const struct sockaddr_in*>(entry->ifa_addr);
      if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text))) ipv4 = text;
    } else if (family == AF_INET6) {
      char text[INET6_ADDRSTRLEN];
      const auto* address = reinterpret_cast<const struct sockaddr_in6*>(entry->ifa_addr);
      if (inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof(text))) ipv6 = text;
    }
  }
  if (!ipv4.empty()) return ipv4;
  if (!ipv6.empty()) return ipv6;
  return "error";
}

// The shift divides by 1,048,576: 8,589,934,592 becomes 8192.
unsigned int getRamSize() { return static_cast<unsigned int>(macos::PhysicalMemory() >> 20); }

std::string osDescription() { return "MacOS"; }

std::string osVersion() {
  const std::string version = macos::SystemProductVersion();
  macos::NSLog("MacOS version = " + version);
  return version;
}

std::string osName() { return kOSName; }
std::string sbOSName() { return kOSName; }
std::string sbOSArchName() { return kOSName; }

// A main bundle nested under Frameworks and the browser's own bundle resolve to the same path, so
// the files placed beside it are found from both.
std::string installPath() { return browserBundleForMainBundle(macos::MainBundlePath()); }

std::string configFilePath() { return pathBesideBundle(installPath(), "ORVConfiguration.json"); }

std::string storedChecksPath() { return pathBesideBundle(installPath(), "auditsummary"); }

std::string machineName() { return macos::HostLocalizedName(); }

std::string username() { return macos::UserName(); }

std::string clientMinorVersion() { return macos::MainBundleInfoString("CFBundleVersion"); }

std::string getIpAddress() {
  struct ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return "error";
  std::string address = ipAddressFromInterfaces(interfaces);
  // The text is already copied into a string, so the list can be freed; the failure return above
  // has no list to free.
  freeifaddrs(interfaces);
  return address;
}

}  // namespace platform_info
