// Facts about the machine, the user and the installation, and the
// platform-info object handed to pages. Every getter returns a text in every
// case: "" where the platform yields no value, "error" from getIpAddress when
// no usable address exists.
#ifndef SHARED_PLATFORM_INFO_H_
#define SHARED_PLATFORM_INFO_H_

#include <json/value.h>

#include <string>

namespace platform_info {

// Physical memory in whole MiB.
unsigned int getRamSize();
std::string osDescription();  // "MacOS"
// The system's version text; each call also writes it to the system log.
std::string osVersion();
std::string osName();        // "SecureClientVersion.Mac"
std::string sbOSName();      // "SecureClientVersion.Mac"
std::string sbOSArchName();  // "SecureClientVersion.Mac"
// The browser application bundle: the main bundle, or, when the main bundle
// sits in a folder whose path ends in "Frameworks", the bundle three path
// components up.
std::string installPath();
// "ORVConfiguration.json" and "auditsummary" in the folder that holds the
// browser bundle. Neither is checked for existence.
std::string configFilePath();
std::string storedChecksPath();
std::string machineName();
std::string username();
// CFBundleVersion of the running bundle.
std::string clientMinorVersion();
// The last qualifying IPv4 address of an "en" interface that is up and not a
// loopback, else the last such IPv6 address, else "error".
std::string getIpAddress();

// The 33-member platform-info object, read afresh from the machine and from
// the configuration store (created when there is none yet).
Json::Value toJSON();

}  // namespace platform_info

#endif  // SHARED_PLATFORM_INFO_H_
