#include "Foundation/NSPathUtilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

namespace macos {

bool IsPrivateFolder(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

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
  std::string path = tmpdir ? tmpdir : "";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // A TMPDIR that others can write is no place for what the program reads
  // back: anyone could have put a file under the name it uses.
  if (!path.empty() && macos::IsPrivateFolder(path)) {
    return NSStr(path == "/" ? path : path + "/");
  }
  return NSStr(macos::UserTemporaryDirectory("/tmp"));
}
