// The modes of an unpacked update's files: the updater's own, never the
// archive's, so that no one but the process's user can change what it runs.
#ifndef SHARED_UPDATE_MODES_H_
#define SHARED_UPDATE_MODES_H_

#include <string>

#include "shared/update_manifest.h"
#include "shared/update_status.h"

namespace orv {

// Gives |unpack_folder| and every folder below it mode 0700, and every file
// 0600, or 0700 when |manifest| marks it executable (the install script
// always). Nothing below the folder is reached through a link; a link or
// special file there fails (see WalkTree), once every other entry has its
// mode.
UpdateStatus SetUpdateModes(const std::string& unpack_folder, const Manifest& manifest);

}  // namespace orv

#endif  // SHARED_UPDATE_MODES_H_
