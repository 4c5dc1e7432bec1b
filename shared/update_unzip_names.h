// The names unzip (Info-ZIP 6.0, run as the updater runs it) writes under
// another name than the archive lists, found by running it over a table of
// names (tests/shared/update_unzip_names_test.cc): such an entry would be
// unpacked where the check never looked, so neither `orv-sign pack` nor the
// archive check lets one into an update.
#ifndef SHARED_UPDATE_UNZIP_NAMES_H_
#define SHARED_UPDATE_UNZIP_NAMES_H_

#include <cstddef>
#include <string>

#include "shared/update_status.h"

namespace orv {

// The longest part of a path (between slashes) a file system takes.
constexpr size_t kMaxNamePartBytes = 255;
// The longest path an update may list. unzip cuts short, or refuses, a path
// that grows past 4 KiB with the unpack folder in front of it; this leaves
// the unpack folder room.
constexpr size_t kMaxUpdatePathBytes = 1024;

// The path unzip writes for an entry named |path| (plain relative parts
// separated by "/"): it drops control bytes, 0x7f and 0xff everywhere, and
// takes a last ";" followed by digits only (a VMS version) off the last
// part. |path| itself when unzip keeps it.
std::string UnzipWrittenName(const std::string& path);

// OK when unzip writes |path| as listed; otherwise an error naming it and
// why ("unzip would write it as ..."). Too long a path, or part of one, is
// refused too.
UpdateStatus CheckUnzipKeepsName(const std::string& path);

}  // namespace orv

#endif  // SHARED_UPDATE_UNZIP_NAMES_H_
