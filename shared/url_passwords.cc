#include "shared/url_passwords.h"

#include <cstring>

namespace {

// Characters that no host holds, as URLs stand in log text.
bool EndsHost(char c) { return std::strchr(" \t\r\n\"'/\\<>", c) != nullptr && c != '\0'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Characters before which no user info reaches back. A password may hold
// anything else that a URL library takes, quotes and brackets included: at
// worst a little more text is hidden, never less.
bool StopsUserInfo(char c) { return c == '\r' || c == '\n'; }

// Where the host after the '@' at |at| ends: also past any further '@', since
// a URL's user info runs to the last one.
size_t AuthorityEnd(const std::string& text, size_t at, size_t* last_at) {
  *last_at = at;
  size_t end = at + 1;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (EndsHost(c) || c == '?' || c == '#') break;
    if (c == '@') *last_at = end;
  }
  return end;
}

// Where the password before the '@' at |at| starts, looking back no further
// than |floor|; 0 when no ':' stands before it.
size_t PasswordStart(const std::string& text, size_t floor, size_t at) {
  size_t colon = 0;
  size_t i = at;
  for (; i > floor; --i) {
    const char c = text[i - 1];
    if (StopsUserInfo(c) || (c == '/' && i - 1 > floor && text[i - 2] == '/')) break;
    if (colon ? IsBlank(c) : c == ':') {
      if (colon) break;
      colon = i;
    }
  }
  // A ':' before a blank ends a label ("mail: a@b"), not a user name.
  if (!colon || IsBlank(text[colon])) return 0;
  // The first ':' of the word that holds the nearest one.
  const void* first = std::memchr(text.data() + i, ':', colon - i);
  return static_cast<const char*>(first) - text.data() + 1;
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
    size_t last_at = at;
    const size_t floor = scanned;
    scanned = AuthorityEnd(text, at, &last_at);
    const size_t password = PasswordStart(text, floor, at);
    if (password) {
      shown.append(text, copied, password - copied);
      shown += "***";
      copied = last_at;
    }
    at = text.find('@', scanned);
  }
  shown.append(text, copied, std::string::npos);
  return shown;
}
