// Safe reading of an unpacked update (or of a folder about to be packed):
// every step goes through file descriptors, no symbolic link is followed
// inside the tree, and only regular files and folders are accepted.
#ifndef SHARED_UPDATE_TREE_H_
#define SHARED_UPDATE_TREE_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "shared/update_status.h"

namespace orv {

using Sha256 = std::array<unsigned char, 32>;

// The deepest an update's folders nest below its top. The manifest check,
// the walk of an unpacked update and the walk of a folder to be signed all
// hold to it; removal goes to any depth.
constexpr size_t kMaxFolderDepth = 64;

// A regular file met by WalkTree: |name| inside the open folder |dir_fd|,
// |path| relative to the walked root ("updaterFolder/orv_silent_install").
// |dir_fd| is only valid during the visit.
struct TreeFile {
  int dir_fd = -1;
  std::string name;
  std::string path;
  uint64_t size = 0;  // as the folder entry reported it
  unsigned mode = 0;  // the same
};

using TreeFileVisitor = std::function<UpdateStatus(const TreeFile& file)>;

// What a walk does after an error: stop there, or go on with every other
// entry and return the first error at the end (a folder whose visit or
// opening failed is not walked).
enum class WalkErrors { kStop, kGoOn };

// Visits every regular file below |root|, in byte order of the names within
// each folder, and stops at the first error (a visitor's, or its own) unless
// |errors| says to go on. Fails, naming the entry, on a symbolic link, on
// anything that is neither a regular file nor a folder, on an empty folder
// (a manifest lists files only), and on folders nested more than
// kMaxFolderDepth deep.
// |root| itself may be reached through links; nothing below it is.
// |enter_folder|, when given, visits each folder below |root| (as a
// TreeFile) before the walk opens it.
UpdateStatus WalkTree(const std::string& root, const TreeFileVisitor& visit,
                      const TreeFileVisitor& enter_folder = nullptr,
                      WalkErrors errors = WalkErrors::kStop);

// Removes |relative| (plain components separated by "/") below the folder
// |root| with all it holds, never through a symbolic link: a link on the way
// to it fails the removal and removes nothing; a link met at its place or
// inside it is removed itself, never followed. Each folder of the process's
// own user there first gets owner read, write and search permission, so
// that whatever an update left can be removed. It goes on past what it
// cannot open or remove, and answers the first such error. OK when there is
// nothing to remove.
UpdateStatus RemoveBelow(const std::string& root, const std::string& relative);

// Gives the folder |relative| below |root| and each folder in it that
// belongs to the process's user owner read, write and search permission, as
// RemoveBelow does before it removes them, and removes nothing; so that
// `rm -rf` can remove it all. Never through a symbolic link.
UpdateStatus OpenFoldersBelow(const std::string& root, const std::string& relative);

// Computes the SHA-256 of |file| and its length, reading at most |max_bytes|
// (an error names the file when it holds more). The file is opened without
// following a link and must still be a regular file once open.
UpdateStatus HashTreeFile(const TreeFile& file, uint64_t max_bytes, Sha256* digest, uint64_t* size);

// Whether a link at the last component of a path is followed.
enum class LinkPolicy { kRefuse, kFollow };

// Reads the whole regular file |name| (relative to |dir_fd|, or any path
// with AT_FDCWD) into |text|; fails when it is missing, is not a regular
// file, holds more than |max_bytes|, or is a link and |links| refuses them.
UpdateStatus ReadBoundedFile(int dir_fd, const std::string& name, LinkPolicy links,
                             size_t max_bytes, std::string* text);

// Creates the file |path|, which must not exist yet (nor be a link), with
// exactly |mode|, and writes |text| to it; a failed write leaves no file.
UpdateStatus WriteNewFile(const std::string& path, const std::string& text, unsigned mode);

}  // namespace orv

#endif  // SHARED_UPDATE_TREE_H_
