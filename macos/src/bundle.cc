/*
 * Finds the main bundle by reading the path of the running executable and testing its folders by
 * name alone, then looks up values in that bundle's property list.
 */
#include <unistd.h>

#include <climits>
#include <string>

#include "macos/foundation.h"

namespace macos {
namespace {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return "";
  return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace

std::string BundleOfExecutable(const std::string& executable) {
  const std::string folder = PathByDeletingLastComponent(executable);
  if (!HasSuffix(folder, "/Contents/MacOS")) return "";
  // From /a/X.app/Contents/MacOS two steps up give /a/X.app; a folder without the .app suffix
  // counts as no bundle.
  const std::string bundle = PathByDeletingLastComponent(PathByDeletingLastComponent(folder));
  return HasSuffix(bundle, ".app") ? bundle : "";
}

std::string MainBundlePath() {
  const std::string executable = ExecutablePath();
  const std::string bundle = BundleOfExecutable(executable);
  return bundle.empty() ? PathByDeletingLastComponent(executable) : bundle;
}

std::string MainBundleInfoString(const std::string& key) {
  std::map<std::string, std::string> strings;
  if (!ReadPropertyListStrings(MainBundlePath() + "/Contents/Info.plist", &strings)) {
    return "";
  }
  auto it = strings.find(key);
  return it == strings.end() ? "" : it->second;
}

}  // namespace macos
