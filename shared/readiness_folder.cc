#include "shared/readiness_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <log4cxx/logger.h>
#include <sys/stat.h>
#include <unistd.h>

namespace readiness_folder {
namespace {

const int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// True when |fd| is open on an object of |type|.
bool IsOfType(int fd, mode_t type) {
  struct stat status;
  return fstat(fd, &status) == 0 && (status.st_mode & S_IFMT) == type;
}

// |fd| into |*opened| as |found| when it is of |type|; kUnusable otherwise.
Found Keep(int fd, mode_t type, Found found, ScopedFd* opened) {
  opened->reset(fd);
  if (fd >= 0 && IsOfType(fd, type)) return found;
  opened->reset(-1);
  return Found::kUnusable;
}

// What is at |path| as the saved-results folder, opened into |*folder| when
// it is one to use.
Found OpenSavedFolder(const std::string& path, ScopedFd* folder) {
  const size_t slash = path.rfind('/');
  const std::string parent_path =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only looked in: the right to pass through it is enough.
  ScopedFd parent(open(parent_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (parent.get() < 0) return Found::kNothing;
  return OpenTrusted(parent.get(), name, path, kFolderFlags, S_IFDIR, folder);
}

}  // namespace

int OpenAnyFolder(const std::string& path) { return open(path.c_str(), kFolderFlags); }

namespace {

// Links followed at most while opening one name, as the kernel allows.
const int kMaxLinks = 40;

Found Resolve(int folder, const std::string& name, const std::string& shown, int flags, mode_t type,
              ScopedFd* opened, int* links);

// The path |target| of a trusted link held in |folder|, opened one name at a
// time, so that every link met on the way, not only the first, must be of a
// trusted owner: another user may have replaced any name in a folder open to
// all.
Found OpenTarget(int folder, const std::string& target, const std::string& shown, int flags,
                 mode_t type, ScopedFd* opened, int* links) {
  ScopedFd walked(-1);
  int at = folder;
  if (!target.empty() && target[0] == '/') {
    walked.reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    at = walked.get();
  }
  size_t begin = target.find_first_not_of('/');
  while (begin != std::string::npos) {
    const size_t end = target.find('/', begin);
    const std::string name = target.substr(begin, end == std::string::npos ? end : end - begin);
    begin = end == std::string::npos ? end : target.find_first_not_of('/', end);
    const bool last = begin == std::string::npos;
    ScopedFd next(-1);
    const Found found = last
                            ? Resolve(at, name, shown, flags, type, opened, links)
                            : Resolve(at, name, shown, O_PATH | O_DIRECTORY, S_IFDIR, &next, links);
    if (found != Found::kReal && found != Found::kLinked) return Found::kUnusable;
    if (last) return Found::kLinked;
    walked.reset(next.release());
    at = walked.get();
  }
  // A target of only slashes: the root folder itself.
  return Keep(openat(at, ".", flags | O_CLOEXEC), type, Found::kLinked, opened);
}

Found Resolve(int folder, const std::string& name, const std::string& shown, int flags, mode_t type,
              ScopedFd* opened, int* links) {
  opened->reset(-1);
  // The name itself, never what it points to: its type and owner are read
  // from this handle, and a link's target from the very link checked, so a
  // name swapped meanwhile is not followed.
  ScopedFd handle(openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (handle.get() < 0) return errno == ENOENT ? Found::kNothing : Found::kUnusable;
  struct stat status;
  if (fstat(handle.get(), &status) != 0) return Found::kUnusable;
  if (!S_ISLNK(status.st_mode)) {
    // Checked before opening, so that no device is opened for a file.
    if ((status.st_mode & S_IFMT) != type) return Found::kUnusable;
    return Keep(openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC), type, Found::kReal,
                opened);
  }
  if (status.st_uid != geteuid() && status.st_uid != 0) {
    LOG4CXX_WARN(log4cxx::Logger::getLogger("com.orv.sb.ORVReadinessTests"),
                 "Not using " << shown << ": a link of user " << status.st_uid
                              << ", neither this process's user nor root");
    return Found::kUnusable;
  }
  if (++*links > kMaxLinks) return Found::kUnusable;
  char target[PATH_MAX];
  const ssize_t length = readlinkat(handle.get(), "", target, sizeof(target) - 1);
  if (length < 0) return Found::kUnusable;
  target[length] = '\0';
  // A relative target is read from the folder that holds the link.
  return OpenTarget(folder, target, shown, flags, type, opened, links);
}

}  // namespace

Found OpenTrusted(int folder, const std::string& name, const std::string& shown, int flags,
                  mode_t type, ScopedFd* opened) {
  int links = 0;
  return Resolve(folder, name, shown, flags, type, opened, &links);
}

int OpenOrCreateSavedFolder(const std::string& path, bool reset_bits) {
  ScopedFd folder(-1);
  Found found = OpenSavedFolder(path, &folder);
  if (found == Found::kNothing) {
    // Only a folder made by this call counts: one that appeared meanwhile
    // was made by someone else.
    if (mkdir(path.c_str(), 0777) != 0) return -1;
    found = OpenSavedFolder(path, &folder);
    if (found != Found::kReal) return -1;
    reset_bits = true;
  }
  if (found == Found::kReal && reset_bits) fchmod(folder.get(), 0777);
  return found == Found::kReal || found == Found::kLinked ? folder.release() : -1;
}

}  // namespace readiness_folder
