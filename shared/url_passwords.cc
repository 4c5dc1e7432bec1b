#include "shared/url_passwords.h"

#include <cstring>

namespace {

// Characters that no user info and no host holds, as URLs stand in log text.
bool EndsUrlPart(char c) { return std::strchr(" \t\r\n\"'/\\<>", c) != nullptr && c != '\0'; }

// Where the host after the '@' at |at| ends: also past any further '@', since
// a URL's user info runs to the last one.
size_t AuthorityEnd(const std::string& text, size_t at, size_t* last_at) {
  *last_at = at;
  size_t end = at + 1;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (EndsUrlPart(c) || c == '?' || c == '#') break;
    if (c == '@') *last_at = end;
  }
  return end;
}

}  // namespace

std::string HideUrlPasswords(std::string text) {
  size_t at = text.find('@');
  if (at == std::string::npos) return text;
  std::string shown;
  shown.reserve(text.size());
  size_t copied = 0;   // text before this is in |shown|
  size_t scanned = 0;  // no user info reaches back before this
  while (at != std::string::npos) {
    size_t begin = at;
    while (begin > scanned && !EndsUrlPart(text[begin - 1])) --begin;
    size_t last_at = at;
    scanned = AuthorityEnd(text, at, &last_at);
    const void* colon = std::memchr(text.data() + begin, ':', last_at - begin);
    if (colon) {
      const size_t password = static_cast<const char*>(colon) - text.data() + 1;
      shown.append(text, copied, password - copied);
      shown += "***";
      copied = last_at;
    }
    at = text.find('@', scanned);
  }
  shown.append(text, copied, std::string::npos);
  return shown;
}
