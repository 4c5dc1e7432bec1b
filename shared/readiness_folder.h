// Opening the folders and files the readiness checks use. The saved-results
// folder lies in a folder others may write to, and is itself open to every
// user, so a symbolic link there (at the folder, or at a file in it) counts
// only when this process's user or root owns the link: the rule Linux
// applies to links in sticky folders.
#ifndef SHARED_READINESS_FOLDER_H_
#define SHARED_READINESS_FOLDER_H_

#include <sys/types.h>

#include <string>

#include "shared/scoped_fd.h"

namespace readiness_folder {

// The folder at |path|, opened for use as a folder (a link counts by what it
// points to, whoever owns it); -1 when none is there.
int OpenAnyFolder(const std::string& path);

// What OpenTrusted found under a name.
enum class Found { kNothing, kReal, kLinked, kUnusable };

// |name| in the open folder |folder|, opened with |flags| into |*opened|
// when it is, or its link points to, an object of |type| (S_IFDIR,
// S_IFREG). Anything but a link is opened without following one. A link
// counts only when it belongs to this process's user or to root, and then
// the very link whose owner was checked is followed, one name of its target
// at a time under the same rule (at most 40 links); another user's link, at
// the name or anywhere on the way, is a name that cannot be used: a WARN
// line naming |shown|, and kUnusable.
// |*opened| is -1 unless the answer is kReal or kLinked.
Found OpenTrusted(int folder, const std::string& name, const std::string& shown, int flags,
                  mode_t type, ScopedFd* opened);

// The saved-results folder at |path|, opened; -1 when there is none to use.
// Nothing there: one level is made (mode 0777 less the umask, then exactly
// 0777), and only a folder this call made counts. A real folder gets the
// bits exactly 0777 when |reset_bits| is set (a failure to set them is
// ignored). A link counts as the folder it points to, bits untouched, under
// OpenTrusted's rule.
int OpenOrCreateSavedFolder(const std::string& path, bool reset_bits);

}  // namespace readiness_folder

#endif  // SHARED_READINESS_FOLDER_H_
