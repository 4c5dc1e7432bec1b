// The table behind CefGetMimeType.
#ifndef CEF_LIBCEF_COMMON_MIME_TYPES_H_
#define CEF_LIBCEF_COMMON_MIME_TYPES_H_

#include <string>
#include <unordered_map>

namespace cef_internal {

// File extension, in lower case, to MIME type.
using MimeTable = std::unordered_map<std::string, std::string>;

// Reads a table in the format of /etc/mime.types: per line a MIME type and
// then its extensions, separated by blanks; '#' starts a comment. When two
// lines name the same extension, the first wins. A file that cannot be read
// gives the empty table.
MimeTable ReadMimeTable(const std::string& path);

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_MIME_TYPES_H_
