/*
 * Checks how platform_info derives paths, picks a network address and gathers its JSON description
 * of the machine. The path and address rules take their input as arguments, so tables can cover
 * bundle layouts and interface lists that the test machine does not have. Other checks compare
 * results with what the running process can find out itself, such as its executable's folder and
 * the memory size. The JSON test also goes through the configuration store: it reads the unset
 * values first, then parses a configuration and calls toJSON again.
 */
#include "shared/platform_info.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <list>

#include <gtest/gtest.h>

#include "Source/platform_info_mac.h"
#include "shared/orv_configuration.h"

namespace {

TEST(PlatformInfoTest, BrowserBundleFromMainBundle) {
  const struct {
    const char* main_bundle;
    const char* browser_bundle;
    // Where a file named auditsummary lies for that bundle: next to it, not inside it.
    const char* stored_checks;
  } cases[] = {
      {"/Volumes/Disk/Tests/ORVTessary.app/Contents/Frameworks/ORVTessary Helper.app",
       "/Volumes/Disk/Tests/ORVTessary.app", "/Volumes/Disk/Tests/auditsummary"},
      {"/Applications/ORVTessary.app", "/Applications/ORVTessary.app",
       "/Applications/auditsummary"},
      {"/x/MyFrameworks/Helper.app", "/", "/auditsummary"},
      {"/a/B.app/Contents/Frameworks/H.app/", "/a/B.app", "/a/auditsummary"},
      {"/ORVTessary.app", "/ORVTessary.app", "/auditsummary"},
      {"", "", "auditsummary"},
  };
  for (const auto& c : cases) {
    // The first result feeds the second call, so each row traces both steps. A helper at
    // /a/B.app/Contents/Frameworks/H.app/ leads to /a/B.app and then to /a/auditsummary. The row
    // with MyFrameworks gives the root, two levels above that folder, and the file path must not
    // start with a double slash. An empty bundle path gives the bare file name.
    const std::string browser_bundle = platform_info::browserBundleForMainBundle(c.main_bundle);
    EXPECT_EQ(browser_bundle, c.browser_bundle) << c.main_bundle;
    EXPECT_EQ(platform_info::pathBesideBundle(browser_bundle, "auditsummary"), c.stored_checks)
        << c.main_bundle;
  }
  EXPECT_EQ(platform_info::pathBesideBundle("/Volumes/Disk/Tests/ORVTessary.app",
                                            "ORVConfiguration.json"),
            "/Volumes/Disk/Tests/ORVConfiguration.json");
}

TEST(PlatformInfoTest, PathsOfAnUnbundledProgramLieBesideItsFolder) {
  char exe[PATH_MAX] = {};
  // readlink writes no terminating null, so the zeroed buffer and the size less one keep the path
  // terminated. Everything below is built from this path, hence the assertion.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
  std::string folder = exe;
  folder = folder.substr(0, folder.find_last_of('/'));
  // For a program at /b/out/tests the folder is /b/out and the parent is /b. The folder takes the
  // place of the bundle, so both files are expected in /b.
  const std::string parent = folder.substr(0, folder.find_last_of('/'));
  EXPECT_EQ(platform_info::installPath(), folder);
  EXPECT_EQ(platform_info::configFilePath(), parent + "/ORVConfiguration.json");
  EXPECT_EQ(platform_info::storedChecksPath(), parent + "/auditsummary");
  EXPECT_EQ(platform_info::clientMinorVersion(), "");
}

// An interface list built in memory, in list order.
class InterfaceList {
 public:
  void Add(const char* name, unsigned flags, const char* address) {
    // The entry is created in the list first and filled in place, because its ifaddrs points into
    // its own name and storage. Copying or moving an entry would leave those pointers aimed at the
    // old one.
    entries_.emplace_back();
    Entry& e = entries_.back();
    e.name = name;
    e.ifa.ifa_name = &e.name[0];
    e.ifa.ifa_flags = flags;
    // A null address leaves ifa_addr null, as for an interface that has no address.
    if (address) {
      std::memset(&e.storage, 0, sizeof(e.storage));
      if (std::strchr(address, ':')) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&e.storage);
        in6->sin6_family = AF_INET6;
        inet_pton(AF_INET6, address, &in6->sin6_addr);
      } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&e.storage);
        in4->sin_family = AF_INET;
        inet_pton(AF_INET, address, &in4->sin_addr);
      }
      e.ifa.ifa_addr = reinterpret_cast<sockaddr*>(&e.storage);
    }
    // Links the entry before the new one to it. The new entry's own ifa_next is still null and
    // ends the list.
    if (entries_.size() > 1) std::prev(entries_.end(), 2)->ifa.ifa_next = &e.ifa;
  }
  const ifaddrs* head() const { return entries_.empty() ? nullptr : &entries_.front().ifa; }

 private:
  struct Entry {
    std::string name;
    ifaddrs ifa = {};
    sockaddr_storage storage;
  };
  // A std::list never moves its elements as it grows, which the pointers between and within
  // entries rely on. A vector would break them when it reallocates.
  std::list<Entry> entries_;
};

TEST(PlatformInfoTest, IpAddressRule) {
  const unsigned up = IFF_UP;
  const unsigned running = IFF_UP | IFF_RUNNING;
  struct Interface {
    const char* name;
    unsigned flags;
    const char* address;
  };
  const struct {
    std::vector<Interface> interfaces;
    const char* expected;
  } cases[] = {
      {{{"en0", up, "10.0.0.5"}, {"en0", up, "fe80::1"}, {"en1", up, "192.168.1.9"}},
       "192.168.1.9"},
      {{{"en0", up, "fe80::1"}, {"en1", running, "2001:db8::7"}}, "2001:db8::7"},
      {{{"en0", up, "fe80::1"}, {"en1", up, "10.1.1.1"}}, "10.1.1.1"},
      {{{"lo0", up | IFF_LOOPBACK, "127.0.0.1"},
        {"utun0", up, "10.8.0.2"},
        {"bridge0", up, "10.9.0.1"},
        {"en0", 0, "10.0.0.5"},
        {"en2", up | IFF_LOOPBACK, "10.0.0.6"},
        {"en3", up, nullptr}},
       "error"},
      {{}, "error"},
      {{{"enp3s0", up, "172.16.0.4"}}, "172.16.0.4"},
  };
  for (const auto& c : cases) {
    InterfaceList list;
    for (const auto& i : c.interfaces) list.Add(i.name, i.flags, i.address);
    EXPECT_EQ(platform_info::ipAddressFromInterfaces(list.head()), c.expected);
  }
  // Real interfaces differ by machine, so only non-emptiness is checked; even a machine without a
  // usable address gives the text "error".
  EXPECT_FALSE(platform_info::getIpAddress().empty());
}

TEST(PlatformInfoTest, ToJsonHasAllMembersFromMachineAndStore) {
  Json::Value info = platform_info::toJSON();
  // getMemberNames returns names in byte order, so capitals come before the underscore and the
  // underscore before small letters: clientLibCommitHash, then client_version. A new member must
  // be added here at its sorted place.
  const std::vector<std::string> keys = {"HBX_url",
                                         "RAM",
                                         "autoUpdate",
                                         "clientCommitHash",
                                         "clientLibCommitHash",
                                         "client_version",
                                         "commonCommitHash",
                                         "contentCache",
                                         "contentCacheEnable",
                                         "deviceId",
                                         "districtId",
                                         "districtName",
                                         "hbxUrl",
                                         "httpsProxy",
                                         "installPath",
                                         "internalIp",
                                         "ipAddress",
                                         "loadSimulationEnable",
                                         "machine",
                                         "machineName",
                                         "minorVersion",
                                         "orgUnitId",
                                         "orgUnitName",
                                         "os_description",
                                         "os_version",
                                         "sbOSArchName",
                                         "sb_os",
                                         "schoolId",
                                         "schoolName",
                                         "startupUrl",
                                         "sysname",
                                         "updateUrl",
                                         "username"};
  EXPECT_EQ(info.getMemberNames(), keys);
  for (const char* key : {"HBX_url", "contentCache", "deviceId", "schoolId", "updateUrl",
                          "clientLibCommitHash", "orgUnitName", "startupUrl"}) {
    // Compared as a JSON value, not as text, because a null member would also convert to an empty
    // string.
    EXPECT_EQ(info[key], Json::Value("")) << key;
  }
  for (const char* key : {"autoUpdate", "contentCacheEnable", "loadSimulationEnable"})
    EXPECT_EQ(info[key], Json::Value(false)) << key;
  for (const char* key : {"sb_os", "sysname", "sbOSArchName"})
    EXPECT_EQ(info[key].asString(), "SecureClientVersion.Mac");
  EXPECT_EQ(info["os_description"].asString(), "MacOS");
  EXPECT_EQ(info["client_version"].asString(), "7.1.0");
  EXPECT_EQ(info["machine"], info["machineName"]);
  EXPECT_EQ(info["ipAddress"], info["internalIp"]);
  EXPECT_EQ(info["RAM"].type(), Json::uintValue);
  // Memory in whole MiB: 2097152 pages of 4096 bytes make 8 GiB and give 8192. The product is
  // formed in 64 bits, since 8 GiB already exceeds 32 bits before the shift.
  EXPECT_EQ(info["RAM"].asUInt(),
            static_cast<unsigned>(
                (static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE)) >> 20));
  for (const char* key : {"clientCommitHash", "commonCommitHash"}) {
    const std::string hash = info[key].asString();
    EXPECT_EQ(hash.size(), 40u) << key;
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
  }
  EXPECT_FALSE(info["username"].asString().empty());

  // One flag arrives as the text "true" and the other as a JSON boolean; both must come out as
  // booleans. The schoolName nested under "config" must appear like a top-level setting.
  ASSERT_TRUE(ORVConfiguration::get()->parseJSONConfiguration(
      "{\"hbxUrl\":\"h\",\"autoUpdate\":\"true\",\"contentCacheEnable\":true,"
      "\"config\":{\"schoolName\":\"S\"}}",
      false));
  info = platform_info::toJSON();
  // Both spellings are filled from the single setting hbxUrl.
  EXPECT_EQ(info["HBX_url"].asString(), "h");
  EXPECT_EQ(info["hbxUrl"].asString(), "h");
  EXPECT_EQ(info["schoolName"].asString(), "S");
  EXPECT_TRUE(info["autoUpdate"].asBool());
  EXPECT_TRUE(info["contentCacheEnable"].asBool());
}

}  // namespace
