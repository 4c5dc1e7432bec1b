#include "Foundation/NSPathUtilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

namespace macos {
namespace {

// The user's own folder that only the user can write: no link, no one
// else's, no write bits for group or others.
bool IsPrivateFolder(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string UserTemporaryDirectory(const std::string& base) {
  static std::mutex mutex;
  static std::map<std::string, std::string> fresh_folders;
  std::lock_guard<std::mutex> lock(mutex);
  const std::string named = base + "/macos-T-" + std::to_string(geteuid());
  if (mkdir(named.c_str(), 0700) != 0 && errno != EEXIST) return "";
  if (IsPrivateFolder(named)) return named + "/";

  std::string& fresh = fresh_folders[base];
  if (fresh.empty() || !IsPrivateFolder(fresh)) {
    std::string pattern = named + "-XXXXXX";
    if (!mkdtemp(&pattern[0])) return "";
    fresh = pattern;
  }
  return fresh + "/";
}

}  // namespace macos

NSString* NSTemporaryDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir && *tmpdir) {
    std::string path = tmpdir;
    if (path.back() != '/') path += '/';
    return NSStr(path);
  }
  return NSStr(macos::UserTemporaryDirectory("/tmp"));
}
