/*
 * Works out the name unzip would write for a path, and refuses a path that is too long or would
 * come out different.
 */
#include "shared/update_unzip_names.h"

namespace orv {
namespace {

// unzip keeps printable bytes and 0x80 to 0xfe ("European characters").
bool UnzipKeeps(unsigned char c) { return c >= 0x20 && c != 0x7f && c != 0xff; }

}  // namespace

std::string UnzipWrittenName(const std::string& path) {
  std::string written;
  size_t last_part = 0;
  for (unsigned char c : path) {
    // Counted in |written|, not |path|, as dropped bytes shift the positions; the slash itself is
    // appended next, hence the 1.
    if (c == '/') last_part = written.size() + 1;
    if (c == '/' || UnzipKeeps(c)) written += static_cast<char>(c);
  }
  const size_t semicolon = written.rfind(';');
  // A semicolon with only digits or nothing after it is cut, in the last part only: "a;12" and
  // "a;" become "a", while "a;1/b" stays.
  if (semicolon != std::string::npos && semicolon >= last_part &&
      written.find_first_not_of("0123456789", semicolon + 1) == std::string::npos) {
    written.erase(semicolon);
  }
  return written;
}

UpdateStatus CheckUnzipKeepsName(const std::string& path) {
  if (path.size() > kMaxUpdatePathBytes) {
    return UpdateStatus::Error(Quoted(path) + " is longer than " +
                               std::to_string(kMaxUpdatePathBytes) +
                               " bytes: unzip would cut it short below a deep unpack folder");
  }
  for (size_t start = 0, slash; start <= path.size(); start = slash + 1) {
    slash = path.find('/', start);
    // The last part ends at the path's end; the next |start| is then past the size, which ends the
    // loop.
    if (slash == std::string::npos) slash = path.size();
    if (slash - start > kMaxNamePartBytes) {
      return UpdateStatus::Error(Quoted(path) + " has a part longer than " +
                                 std::to_string(kMaxNamePartBytes) +
                                 " bytes: unzip cannot write it");
    }
  }
  const std::string written = UnzipWrittenName(path);
  if (written == path) return UpdateStatus::OK();
  return UpdateStatus::Error(Quoted(path) + ": unzip would write it as " + Quoted(written));
}

}  // namespace orv
