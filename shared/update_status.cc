/*
 * Builds the quoted form of a path byte by byte for messages.
 */
#include "shared/update_status.h"

#include <cstdio>

namespace orv {

std::string Quoted(const std::string& path) {
  std::string quoted = "\"";
  // Unsigned, so that bytes from 0x80 up pass unchanged instead of comparing below 0x20.
  for (unsigned char c : path) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof(escape), "\\x%02x", c);
      quoted += escape;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

}  // namespace orv
