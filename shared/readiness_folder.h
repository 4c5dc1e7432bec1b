// Opening the folders the readiness checks use. The saved-results folder
// lies in a folder others may write to, so a symbolic link in its place
// counts as the folder only when this process's user or root owns the link:
// the rule Linux applies to links in sticky folders.
#ifndef SHARED_READINESS_FOLDER_H_
#define SHARED_READINESS_FOLDER_H_

#include <string>

namespace readiness_folder {

// The folder at |path|, opened for use as a folder (a link counts by what it
// points to, whoever owns it); -1 when none is there.
int OpenAnyFolder(const std::string& path);

// The saved-results folder at |path|, opened; -1 when there is none to use.
// Nothing there: one level is made (mode 0777 less the umask, then exactly
// 0777), and only a folder this call made counts. A real folder gets the
// bits exactly 0777 when |reset_bits| is set (a failure to set them is
// ignored). A link counts as the folder it points to, bits untouched, when
// it belongs to this process's user or to root; another user's link is a
// name that cannot be used: a WARN line, and -1.
int OpenOrCreateSavedFolder(const std::string& path, bool reset_bits);

}  // namespace readiness_folder

#endif  // SHARED_READINESS_FOLDER_H_
