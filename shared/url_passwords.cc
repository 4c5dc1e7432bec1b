#include "shared/url_passwords.h"

#include <cstring>

namespace {

const size_t kNone = std::string::npos;

// Characters that no host holds, as URLs stand in log text.
bool EndsHost(char c) { return c != '\0' && std::strchr(" \t\r\n\"'/\\<>?#", c) != nullptr; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Where the host after the '@' at |at| ends, or kNone when another '@'
// comes first: then the one at |at| is part of the user info.
size_t HostEnd(const std::string& text, size_t at) {
  size_t end = at + 1;
  for (; end < text.size() && !EndsHost(text[end]); ++end) {
    if (text[end] == '@') return kNone;
  }
  return end;
}

// The ':'s of the text read since the last place where user info can start.
// Read forward, so that no part of the text is read twice however many '@'
// it holds.
class UserInfo {
 public:
  void Read(const std::string& text, size_t at) {
    const char c = text[at];
    if (c == '\r' || c == '\n') {
      *this = UserInfo();
    } else if (c == '/' && at >= 2 && text.compare(at - 2, 2, ":/") == 0) {
      *this = UserInfo();
      scheme_ = true;
    } else if (IsBlank(c)) {
      word_colon_ = kNone;
    } else if (c == ':') {
      if (first_colon_ == kNone) first_colon_ = at;
      if (word_colon_ == kNone) word_colon_ = at;
      last_colon_ = at;
      last_word_colon_ = word_colon_;
    }
  }

  // The ':' that starts the password of user info ending here, or kNone.
  size_t PasswordColon(const std::string& text) const {
    if (scheme_) return first_colon_;
    // A ':' before a blank ends a label ("mail: a@b"), not a user name.
    if (last_colon_ == kNone || IsBlank(text[last_colon_ + 1])) return kNone;
    return last_word_colon_;
  }

 private:
  bool scheme_ = false;             // read from behind a scheme's "://"
  size_t first_colon_ = kNone;      // the first ':' read
  size_t word_colon_ = kNone;       // the first ':' of the word being read
  size_t last_colon_ = kNone;       // the last ':' read
  size_t last_word_colon_ = kNone;  // the first ':' of the word that holds it
};

}  // namespace

std::string HideUrlPasswords(std::string text) {
  if (text.find('@') == std::string::npos) return text;
  std::string shown;
  shown.reserve(text.size());
  size_t copied = 0;  // text before this is in |shown|
  UserInfo info;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '@') {
      info.Read(text, i);
      continue;
    }
    const size_t host_end = HostEnd(text, i);
    const size_t colon = host_end == kNone ? kNone : info.PasswordColon(text);
    if (colon == kNone) continue;
    shown.append(text, copied, colon + 1 - copied);
    shown += "***";
    copied = i;
    // No user info reaches back into this URL: reading starts anew at its
    // host's end.
    info = UserInfo();
    i = host_end - 1;
  }
  shown.append(text, copied, std::string::npos);
  return shown;
}
