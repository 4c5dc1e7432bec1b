#include "shared/update_modes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "shared/update_tree.h"

namespace orv {
namespace {

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kExecutableMode = 0700;
constexpr unsigned kFileMode = 0600;

// The walk has just seen |entry| as a folder or regular file in a folder
// only this user can write, so nothing can have put a link in its place.
UpdateStatus SetMode(const TreeFile& entry, unsigned mode) {
  if (fchmodat(entry.dir_fd, entry.name.c_str(), mode, 0) != 0) {
    return UpdateStatus::Error("cannot set the mode of " + Quoted(entry.path) + ": " +
                               std::strerror(errno));
  }
  return UpdateStatus::OK();
}

}  // namespace

UpdateStatus SetUpdateModes(const std::string& unpack_folder, const Manifest& manifest) {
  if (chmod(unpack_folder.c_str(), kFolderMode) != 0) {
    return UpdateStatus::Error("cannot set the mode of " + Quoted(unpack_folder) + ": " +
                               std::strerror(errno));
  }
  // Past an entry it refuses the walk goes on: every folder it can fix
  // stays removable, whatever else was unpacked.
  std::set<std::string> executable = {kInstallScriptPath};
  for (const ManifestEntry& entry : manifest.entries) {
    if (entry.executable) executable.insert(entry.path);
  }
  return WalkTree(
      unpack_folder,
      [&executable](const TreeFile& file) {
        return SetMode(file, executable.count(file.path) ? kExecutableMode : kFileMode);
      },
      [](const TreeFile& folder) { return SetMode(folder, kFolderMode); }, WalkErrors::kGoOn);
}

}  // namespace orv
