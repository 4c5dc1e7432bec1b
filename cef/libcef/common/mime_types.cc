/*
 * Looks up MIME types by file extension in a table parsed from the system's mime.types file on
 * first use.
 */
#include "libcef/common/mime_types.h"

#include <fstream>
#include <sstream>

#include "include/cef_parser.h"

namespace cef_internal {
namespace {

// Changes only A to Z, independent of the locale. Keys and lookups both pass through it, so "HTML"
// finds "html".
std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

MimeTable ReadMimeTable(const std::string& path) {
  MimeTable table;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    // Without a '#', find returns npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string type, extension;
    // Blank and comment-only lines hold no word.
    if (!(words >> type)) continue;
    while (words >> extension) table.emplace(AsciiLower(extension), type);
  }
  return table;
}

}  // namespace cef_internal

CefString CefGetMimeType(const CefString& extension) {
  // Read once; the table does not change while the program runs.
  static const cef_internal::MimeTable table = cef_internal::ReadMimeTable("/etc/mime.types");
  const auto found = table.find(cef_internal::AsciiLower(extension.ToString()));
  return found == table.end() ? CefString() : CefString(found->second);
}
