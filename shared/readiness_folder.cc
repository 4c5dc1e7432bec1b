#include "shared/readiness_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <log4cxx/logger.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/scoped_fd.h"

namespace readiness_folder {
namespace {

const int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

enum class Found { kNothing, kRealFolder, kLinkedFolder, kUnusable };

// What is at |path| as the saved-results folder, opened into |*folder| when
// it is one to use.
Found OpenSavedFolder(const std::string& path, ScopedFd* folder) {
  const size_t slash = path.rfind('/');
  const std::string parent_path =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  ScopedFd parent(open(parent_path.c_str(), kFolderFlags));
  struct stat status;
  if (parent.get() < 0 || fstatat(parent.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return Found::kNothing;
  if (S_ISDIR(status.st_mode)) {
    folder->reset(openat(parent.get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
    return folder->get() < 0 ? Found::kUnusable : Found::kRealFolder;
  }
  if (!S_ISLNK(status.st_mode)) return Found::kUnusable;
  if (status.st_uid != geteuid() && status.st_uid != 0) {
    LOG4CXX_WARN(log4cxx::Logger::getLogger("com.orv.sb.ORVReadinessTests"),
                 "Not using " << path << ": a link of user " << status.st_uid
                              << ", neither this process's user nor root");
    return Found::kUnusable;
  }
  // The target of the very link whose owner was checked: a link swapped in
  // meanwhile is not followed.
  char target[PATH_MAX];
  const ssize_t length = readlinkat(parent.get(), name.c_str(), target, sizeof(target) - 1);
  if (length < 0) return Found::kUnusable;
  target[length] = '\0';
  folder->reset(openat(parent.get(), target, kFolderFlags));
  return folder->get() < 0 ? Found::kUnusable : Found::kLinkedFolder;
}

}  // namespace

int OpenAnyFolder(const std::string& path) { return open(path.c_str(), kFolderFlags); }

int OpenOrCreateSavedFolder(const std::string& path, bool reset_bits) {
  ScopedFd folder(-1);
  Found found = OpenSavedFolder(path, &folder);
  if (found == Found::kNothing) {
    // Only a folder made by this call counts: one that appeared meanwhile
    // was made by someone else.
    if (mkdir(path.c_str(), 0777) != 0) return -1;
    found = OpenSavedFolder(path, &folder);
    if (found != Found::kRealFolder) return -1;
    reset_bits = true;
  }
  if (found == Found::kRealFolder && reset_bits) fchmod(folder.get(), 0777);
  return found == Found::kRealFolder || found == Found::kLinkedFolder ? folder.release() : -1;
}

}  // namespace readiness_folder
