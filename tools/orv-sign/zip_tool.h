// Runs the Info-ZIP zip program (/usr/bin/zip) to build an archive.
#ifndef TOOLS_ORV_SIGN_ZIP_TOOL_H_
#define TOOLS_ORV_SIGN_ZIP_TOOL_H_

#include <string>
#include <vector>

#include "shared/update_status.h"

namespace orv_sign {

// Adds the files |paths| (relative to |folder|) to the archive |archive| (an
// absolute path; created when missing), storing each under its relative path
// with its permission bits, and no folder entries of their own (unzip makes
// the folders). Names are taken literally, never as wildcards. |list_file|
// is a scratch file that receives the names.
orv::UpdateStatus AddToZip(const std::string& archive, const std::string& folder,
                           const std::vector<std::string>& paths, const std::string& list_file);

}  // namespace orv_sign

#endif  // TOOLS_ORV_SIGN_ZIP_TOOL_H_
