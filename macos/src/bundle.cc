#include <unistd.h>

#include <climits>
#include <string>

#include "macos/foundation.h"

namespace macos {
namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return "";
  return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace

std::string BundleOfExecutable(const std::string& executable) {
  const std::string folder = Parent(executable);
  if (!EndsWith(folder, "/Contents/MacOS")) return "";
  const std::string bundle = Parent(Parent(folder));
  return EndsWith(bundle, ".app") ? bundle : "";
}

std::string MainBundlePath() {
  const std::string executable = ExecutablePath();
  const std::string bundle = BundleOfExecutable(executable);
  return bundle.empty() ? Parent(executable) : bundle;
}

std::string MainBundleInfoString(const std::string& key) {
  std::map<std::string, std::string> strings;
  if (!ReadPropertyListStrings(MainBundlePath() + "/Contents/Info.plist",
                               &strings)) {
    return "";
  }
  auto it = strings.find(key);
  return it == strings.end() ? "" : it->second;
}

}  // namespace macos
