// Where a program keeps its temporary files.
#ifndef MACOS_FOUNDATION_NSPATHUTILITIES_H_
#define MACOS_FOUNDATION_NSPATHUTILITIES_H_

#include <string>

#include "Foundation/NSString.h"

// NSTemporaryDirectory(): autoreleased, ending in a slash, a folder private
// to the user (as on macOS): TMPDIR when it names one (see IsPrivateFolder);
// else, also when TMPDIR is shared or another's, as /tmp itself is,
// macos::UserTemporaryDirectory("/tmp").
NSString* NSTemporaryDirectory();

namespace macos {

// Whether |path| is a folder of the effective user's own that only the user
// can write: not a link, not another's, no write bits for group or others.
bool IsPrivateFolder(const std::string& path);

// A folder of the effective user's own under `base` that no one else can
// write, ending in a slash: BASE/macos-T-UID/, made with mode 0700 when
// missing. When that name is taken by anything but such a folder (another
// owner, a link, a file, a folder others can write), a fresh folder
// BASE/macos-T-UID-XXXXXX is made instead and kept for the process's life.
// "" when nothing can be made under `base`.
std::string UserTemporaryDirectory(const std::string& base);

}  // namespace macos

#endif  // MACOS_FOUNDATION_NSPATHUTILITIES_H_
