#include "shared/update_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "shared/scoped_fd.h"

namespace orv {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

// The names in the open folder |fd|, without "." and "..", sorted.
UpdateStatus ListFolder(int fd, const std::string& path, std::vector<std::string>* names) {
  int own_fd = dup(fd);
  DIR* dir = own_fd < 0 ? nullptr : fdopendir(own_fd);
  if (!dir) {
    if (own_fd >= 0) close(own_fd);
    return UpdateStatus::Error("cannot read the folder " + Quoted(path) + ": " + ErrnoText());
  }
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names->push_back(entry->d_name);
    }
  }
  int read_error = errno;
  closedir(dir);
  if (read_error != 0) {
    return UpdateStatus::Error("cannot read the folder " + Quoted(path) + ": " +
                               std::strerror(read_error));
  }
  std::sort(names->begin(), names->end());
  return UpdateStatus::OK();
}

UpdateStatus WalkFolder(int fd, const std::string& prefix, size_t depth,
                        const TreeFileVisitor& visit, const TreeFileVisitor& enter_folder,
                        WalkErrors errors) {
  if (depth > kMaxFolderDepth) {
    return UpdateStatus::Error("the folder " + Quoted(prefix) +
                               " is nested too deeply: in more than " +
                               std::to_string(kMaxFolderDepth) + " folders");
  }
  std::vector<std::string> names;
  UpdateStatus listed = ListFolder(fd, prefix.empty() ? "." : prefix, &names);
  if (!listed.ok()) return listed;
  if (names.empty() && depth > 0) {
    return UpdateStatus::Error(Quoted(prefix) + " is an empty folder");
  }
  UpdateStatus first_error = UpdateStatus::OK();
  for (const std::string& name : names) {
    std::string path = prefix.empty() ? name : prefix + "/" + name;
    struct stat st;
    UpdateStatus status = UpdateStatus::OK();
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      status = UpdateStatus::Error("cannot examine " + Quoted(path) + ": " + ErrnoText());
    } else if (S_ISLNK(st.st_mode)) {
      status = UpdateStatus::Error(Quoted(path) + " is a symbolic link");
    } else if (S_ISDIR(st.st_mode)) {
      if (enter_folder) status = enter_folder(TreeFile{fd, name, path, 0, st.st_mode});
      if (status.ok()) {
        ScopedFd child(openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        status =
            child.get() < 0
                ? UpdateStatus::Error("cannot open the folder " + Quoted(path) + ": " + ErrnoText())
                : WalkFolder(child.get(), path, depth + 1, visit, enter_folder, errors);
      }
    } else if (S_ISREG(st.st_mode)) {
      status = visit(TreeFile{fd, name, path, static_cast<uint64_t>(st.st_size), st.st_mode});
    } else {
      status = UpdateStatus::Error(Quoted(path) + " is neither a regular file nor a folder");
    }
    if (status.ok()) continue;
    if (errors == WalkErrors::kStop) return status;
    if (first_error.ok()) first_error = status;
  }
  return first_error;
}

// Opens |name| for reading as a regular file. O_NONBLOCK keeps a FIFO that
// replaced the file since it was examined from blocking the open.
// |shown| names the file in messages.
UpdateStatus OpenRegularFile(int dir_fd, const std::string& name, const std::string& shown,
                             LinkPolicy links, int* fd) {
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  if (links == LinkPolicy::kRefuse) flags |= O_NOFOLLOW;
  *fd = openat(dir_fd, name.c_str(), flags);
  if (*fd < 0) {
    if (errno == ELOOP) return UpdateStatus::Error(Quoted(shown) + " is a symbolic link");
    if (errno == ENOENT) return UpdateStatus::Error(Quoted(shown) + " is missing");
    return UpdateStatus::Error("cannot open " + Quoted(shown) + ": " + ErrnoText());
  }
  struct stat st;
  if (fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(*fd);
    *fd = -1;
    return UpdateStatus::Error(Quoted(shown) + " is not a regular file");
  }
  return UpdateStatus::OK();
}

// Reads |fd| to its end in chunks, handing each to |consume|; fails when more
// than |max_bytes| arrive.
UpdateStatus ReadChunks(int fd, const std::string& path, uint64_t max_bytes,
                        const std::function<void(const unsigned char*, size_t)>& consume,
                        uint64_t* total) {
  unsigned char buffer[64 * 1024];
  *total = 0;
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return UpdateStatus::Error("cannot read " + Quoted(path) + ": " + ErrnoText());
    if (got == 0) return UpdateStatus::OK();
    *total += static_cast<uint64_t>(got);
    if (*total > max_bytes) {
      return UpdateStatus::Error(Quoted(path) + " holds more than " + std::to_string(max_bytes) +
                                 " bytes");
    }
    consume(buffer, static_cast<size_t>(got));
  }
}

// Opens the folder |name| in |dir_fd|, never through a link. A folder of
// the process's own user first gets owner read, write and search
// permission, as unzip can leave one without: else what it holds could not
// be listed or removed.
int OpenOwnFolder(int dir_fd, const std::string& name) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(dir_fd, name.c_str(), flags);
  struct stat st;
  if (fd < 0 && errno == EACCES && fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
      fchmodat(dir_fd, name.c_str(), S_IRWXU, 0) == 0) {
    fd = openat(dir_fd, name.c_str(), flags);
  }
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid() &&
      (st.st_mode & S_IRWXU) != S_IRWXU) {
    // Only the folder just opened: a link put in its place meanwhile is
    // never followed.
    fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
  }
  return fd;
}

// What ClearEntry does with what it meets.
enum class Clearing { kOpenFolders, kRemove };

UpdateStatus ErrorAt(const std::string& what, const std::string& path) {
  return UpdateStatus::Error(what + " " + Quoted(path) + ": " + ErrnoText());
}

// With kRemove, removes |name| (a folder, already emptied, when |flags| is
// AT_REMOVEDIR) from the open folder |dir_fd|.
UpdateStatus RemoveEntry(int dir_fd, const std::string& name, const std::string& path, int flags,
                         Clearing clearing) {
  if (clearing == Clearing::kRemove && unlinkat(dir_fd, name.c_str(), flags) != 0) {
    return ErrorAt("cannot remove", path);
  }
  return UpdateStatus::OK();
}

// Meets |name| in the open folder |dir_fd| as clearing does: nothing there
// is fine, what is not a folder is removed (with kRemove), and a folder is
// opened into |folder| as OpenOwnFolder opens it, to be cleared.
UpdateStatus MeetEntry(int dir_fd, const std::string& name, const std::string& path,
                       Clearing clearing, ScopedFd* folder) {
  struct stat st;
  if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? UpdateStatus::OK() : ErrorAt("cannot examine", path);
  }
  if (!S_ISDIR(st.st_mode)) return RemoveEntry(dir_fd, name, path, 0, clearing);
  const int fd = OpenOwnFolder(dir_fd, name);
  if (fd < 0) return ErrorAt("cannot open the folder", path);
  folder->reset(fd);
  return UpdateStatus::OK();
}

// A folder on the way down from the one ClearFolder was given: who it is,
// so that climbing back through ".." reaches that very folder, and what it
// held when it was listed. Its path is the first |path_size| bytes of the
// deepest one's: each level holding a whole path would take memory growing
// with the square of the depth, which the user's own processes choose.
struct Level {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;
  size_t path_size = 0;
  std::vector<std::string> names;
  size_t next = 0;
};

UpdateStatus EnterLevel(int fd, std::string name, const std::string& path,
                        std::vector<Level>* levels) {
  Level level;
  struct stat st;
  if (fstat(fd, &st) != 0) return ErrorAt("cannot examine", path);
  level.dev = st.st_dev;
  level.ino = st.st_ino;
  level.name = std::move(name);
  level.path_size = path.size();
  UpdateStatus listed = ListFolder(fd, path, &level.names);
  if (listed.ok()) levels->push_back(std::move(level));
  return listed;
}

// Opens every folder below the open folder |top|, which it takes and
// closes, as OpenOwnFolder does and,
// with kRemove, removes all it holds. A loop, not a recursion: the user's
// own processes can nest folders deeper than any bound. It holds one folder
// open at a time and climbs back through "..", which must be the folder it
// came down from. Like `rm -rf`, it goes on past an entry it cannot open or
// remove (one of another user's, say) and answers the first such error.
UpdateStatus ClearFolder(int top, const std::string& top_path, Clearing clearing) {
  ScopedFd folder(top);
  std::vector<Level> levels;
  // The path of the entry at hand: the open folder's, or one in it.
  std::string path = top_path;
  UpdateStatus first_error = EnterLevel(folder.get(), "", path, &levels);
  if (!first_error.ok()) return first_error;
  auto note = [&first_error](UpdateStatus status) {
    if (first_error.ok()) first_error = std::move(status);
  };
  for (;;) {
    Level& level = levels.back();
    if (level.next < level.names.size()) {
      const std::string name = level.names[level.next++];
      const size_t folder_path_size = level.path_size;
      path.append("/").append(name);
      ScopedFd child(-1);
      note(MeetEntry(folder.get(), name, path, clearing, &child));
      bool entered = false;
      if (child.get() >= 0) {
        UpdateStatus status = EnterLevel(child.get(), name, path, &levels);
        entered = status.ok();
        if (entered) folder.reset(child.release());
        note(std::move(status));
      }
      if (!entered) path.resize(folder_path_size);
      continue;
    }
    if (levels.size() == 1) return first_error;
    const std::string name = level.name;
    levels.pop_back();
    const size_t parent_path_size = levels.back().path_size;
    ScopedFd parent(openat(folder.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (parent.get() < 0 || fstat(parent.get(), &st) != 0) {
      note(ErrorAt("cannot go back to the folder", path.substr(0, parent_path_size)));
      return first_error;
    }
    if (st.st_dev != levels.back().dev || st.st_ino != levels.back().ino) {
      note(UpdateStatus::Error("the folder " + Quoted(path) + " was moved meanwhile"));
      return first_error;
    }
    folder.reset(parent.release());
    note(RemoveEntry(folder.get(), name, path, AT_REMOVEDIR, clearing));
    path.resize(parent_path_size);
  }
}

// Opens |name| in the open folder |dir_fd| and every folder in it as
// OpenOwnFolder does, through file descriptors only; with kRemove, also
// removes it and all it holds.
UpdateStatus ClearEntry(int dir_fd, const std::string& name, const std::string& path,
                        Clearing clearing) {
  ScopedFd folder(-1);
  UpdateStatus met = MeetEntry(dir_fd, name, path, clearing, &folder);
  if (!met.ok() || folder.get() < 0) return met;
  UpdateStatus cleared = ClearFolder(folder.release(), path, clearing);
  if (!cleared.ok()) return cleared;
  return RemoveEntry(dir_fd, name, path, AT_REMOVEDIR, clearing);
}

// ClearEntry on |relative| below |root|, reached through no link.
UpdateStatus ClearBelow(const std::string& root, const std::string& relative, Clearing clearing) {
  ScopedFd fd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return ErrorAt("cannot open the folder", root);
  std::string name = relative;
  for (size_t slash; (slash = name.find('/')) != std::string::npos;) {
    const std::string step = name.substr(0, slash);
    ScopedFd next(openat(fd.get(), step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      const int error = errno;
      if (error == ENOENT) return UpdateStatus::OK();
      return UpdateStatus::Error("not removing " + Quoted(relative) + ": " + Quoted(step) +
                                 (error == ELOOP || error == ENOTDIR
                                      ? " is a link or no folder"
                                      : ": " + std::string(std::strerror(error))));
    }
    fd.reset(next.release());
    name.erase(0, slash + 1);
  }
  return ClearEntry(fd.get(), name, relative, clearing);
}

}  // namespace

UpdateStatus WalkTree(const std::string& root, const TreeFileVisitor& visit,
                      const TreeFileVisitor& enter_folder, WalkErrors errors) {
  ScopedFd fd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) {
    return UpdateStatus::Error("cannot open the folder " + Quoted(root) + ": " + ErrnoText());
  }
  return WalkFolder(fd.get(), "", 0, visit, enter_folder, errors);
}

UpdateStatus RemoveBelow(const std::string& root, const std::string& relative) {
  return ClearBelow(root, relative, Clearing::kRemove);
}

UpdateStatus OpenFoldersBelow(const std::string& root, const std::string& relative) {
  return ClearBelow(root, relative, Clearing::kOpenFolders);
}

UpdateStatus HashTreeFile(const TreeFile& file, uint64_t max_bytes, Sha256* digest,
                          uint64_t* size) {
  int raw_fd = -1;
  UpdateStatus opened =
      OpenRegularFile(file.dir_fd, file.name, file.path, LinkPolicy::kRefuse, &raw_fd);
  if (!opened.ok()) return opened;
  ScopedFd fd(raw_fd);
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  UpdateStatus read = ReadChunks(
      fd.get(), file.path, max_bytes,
      [&state](const unsigned char* data, size_t length) {
        crypto_hash_sha256_update(&state, data, length);
      },
      size);
  if (!read.ok()) return read;
  crypto_hash_sha256_final(&state, digest->data());
  return UpdateStatus::OK();
}

UpdateStatus ReadBoundedFile(int dir_fd, const std::string& name, LinkPolicy links,
                             size_t max_bytes, std::string* text) {
  int raw_fd = -1;
  UpdateStatus opened = OpenRegularFile(dir_fd, name, name, links, &raw_fd);
  if (!opened.ok()) return opened;
  ScopedFd fd(raw_fd);
  text->clear();
  uint64_t total = 0;
  return ReadChunks(
      fd.get(), name, max_bytes,
      [text](const unsigned char* data, size_t length) {
        text->append(reinterpret_cast<const char*>(data), length);
      },
      &total);
}

UpdateStatus WriteNewFile(const std::string& path, const std::string& text, unsigned mode) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    return UpdateStatus::Error("cannot create " + Quoted(path) + ": " + ErrnoText());
  }
  // The mode given to open is narrowed by the umask; the file gets exactly its own.
  bool written = fchmod(fd, mode) == 0;
  for (size_t done = 0; written && done < text.size();) {
    ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    written = wrote > 0;
    if (written) done += static_cast<size_t>(wrote);
  }
  int write_error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    write_error = errno;
  }
  if (!written) {
    unlink(path.c_str());
    return UpdateStatus::Error("cannot write " + Quoted(path) + ": " + std::strerror(write_error));
  }
  return UpdateStatus::OK();
}

}  // namespace orv
