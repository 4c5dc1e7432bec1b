/*
 * Answers whether paths exist, removes whole trees and moves one item over another, using POSIX
 * calls. The helpers hand failures up as errno values, and Fail turns them into an NSError for the
 * public methods. A replacement is tried as a plain rename first; only when the two paths lie on
 * different file systems is the content copied beside the destination and then renamed over it.
 */
#include "Foundation/NSFileManager.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// A null error means the caller wants only the NO; the description is then not built.
BOOL Fail(NSError** error, int error_number, const std::string& what) {
  if (error) *error = NSError::errorWithPOSIXCode(error_number, what);
  return NO;
}

// nftw stops at the first nonzero result and returns it, which is how the errno value reaches
// removeItemAtPath.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path) == 0 ? 0 : errno;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Copies the regular file `from` to a new file beside `to` and renames it
// over `to`; 0 or an errno value.
int CopyOver(const std::string& from, const std::string& to) {
  // With O_NOFOLLOW a symbolic link at `from` makes the open fail instead of copying the link's
  // target.
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return errno;
  // Staged in the destination's own directory so that the final rename stays on one file system
  // and swaps the file in one step.
  std::string staged = to + ".XXXXXX";
  const int out = mkostemp(&staged[0], O_CLOEXEC);
  if (out < 0) {
    const int error = errno;
    close(in);
    return error;
  }
  int error = 0;
  char buffer[1 << 16];
  // Without this, a write that returns 0 could report an errno left from before the loop.
  errno = 0;
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || (got > 0 && !WriteAll(out, buffer, static_cast<size_t>(got)))) {
      error = errno ? errno : EIO;
      break;
    }
    if (got == 0) break;
  }
  struct stat info;
  // mkostemp creates the file readable and writable by its owner alone, so the source's permission
  // bits are put on it here.
  if (error == 0 && fstat(in, &info) == 0) fchmod(out, info.st_mode & 07777);
  // Closing can report a late write error, so it comes before the rename: a failed copy must not
  // replace the destination.
  if (close(out) != 0 && error == 0) error = errno;
  close(in);
  if (error == 0 && rename(staged.c_str(), to.c_str()) != 0) error = errno;
  if (error != 0) unlink(staged.c_str());
  return error;
}

}  // namespace

NSFileManager* NSFileManager::defaultManager() {
  static NSFileManager* manager = new NSFileManager();
  return manager;
}

BOOL NSFileManager::fileExistsAtPath(const NSString* path) const {
  return fileExistsAtPath(path, nullptr);
}

// Follows links: a link to a directory counts as a directory, and a dangling link as missing. On
// NO, isDirectory is left untouched.
BOOL NSFileManager::fileExistsAtPath(const NSString* path, BOOL* isDirectory) const {
  struct stat info;
  // A NUL would end the path early: no file has a NUL in its path.
  if (!path || path->string().find('\0') != std::string::npos ||
      stat(path->UTF8String(), &info) != 0)
    return NO;
  if (isDirectory) *isDirectory = S_ISDIR(info.st_mode) ? YES : NO;
  return YES;
}

BOOL NSFileManager::removeItemAtPath(const NSString* path, NSError** error) {
  if (!path || path->string().empty()) return Fail(error, EINVAL, "no path");
  struct stat info;
  // lstat looks at the link itself, so a dangling link can still be removed.
  if (lstat(path->UTF8String(), &info) != 0) return Fail(error, errno, path->string());
  // Depth first and never through links: a link inside is removed itself.
  const int failed = nftw(path->UTF8String(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  // A positive result is RemoveEntry's errno value; -1 is nftw's own failure, with the cause in
  // errno.
  if (failed != 0) return Fail(error, failed > 0 ? failed : errno, path->string());
  return YES;
}

BOOL NSFileManager::replaceItemAtURL(const NSURL* original, const NSURL* newItem,
                                     const NSString* backupItemName,
                                     NSFileManagerItemReplacementOptions, NSURL** resultingItemURL,
                                     NSError** error) {
  if (!original || !newItem) return Fail(error, EINVAL, "no item");
  if (backupItemName) return Fail(error, EINVAL, "backup items are not supported");
  const std::string to = original->path()->string();
  const std::string from = newItem->path()->string();
  struct stat info;
  if (lstat(from.c_str(), &info) != 0) return Fail(error, errno, from);
  if (rename(from.c_str(), to.c_str()) != 0) {
    // Only a regular file is copied across file systems; a directory or a link there fails with
    // EXDEV.
    if (errno != EXDEV || !S_ISREG(info.st_mode)) return Fail(error, errno, to);
    const int copy_error = CopyOver(from, to);
    if (copy_error != 0) return Fail(error, copy_error, to);
    unlink(from.c_str());
  }
  if (resultingItemURL) *resultingItemURL = NSURL::fileURLWithPath(original->path());
  return YES;
}
