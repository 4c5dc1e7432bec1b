// A reader for the string values of an XML property list's top-level
// dictionary: enough for a bundle's Info.plist, careful about comments,
// CDATA, entities and nested containers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "macos/foundation.h"

namespace macos {
namespace {

struct Tag {
  std::string name;
  bool closing = false;
  bool empty = false;  // <name/>
};

void AppendUtf8(unsigned long code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x110000) {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// What may stand between '&' and ';' in a reference. '&' is not among them,
// so no scan for a reference's end passes the next one: decoding stays
// linear however many '&' the text holds.
bool IsReferenceChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

// Replaces XML's five named entities and numeric character references; an
// unknown or broken reference stays as written.
std::string DecodeEntities(const std::string& text) {
  static const struct {
    const char* name;
    char value;
  } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t semicolon = i + 1;
    if (text[i] == '&') {
      while (semicolon < text.size() && IsReferenceChar(text[semicolon])) ++semicolon;
    }
    if (text[i] != '&' || semicolon == text.size() || text[semicolon] != ';') {
      out += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, semicolon - i - 1);
    bool decoded = false;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string digits = name.substr(hex ? 2 : 1);
      char* end = nullptr;
      unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      if (!digits.empty() && *end == '\0' && code > 0 && code < 0x110000) {
        AppendUtf8(code, &out);
        decoded = true;
      }
    } else {
      for (const auto& entity : kNamed) {
        if (name == entity.name) {
          out += entity.value;
          decoded = true;
        }
      }
    }
    if (decoded) {
      i = semicolon;
    } else {
      out += '&';
    }
  }
  return out;
}

class PropertyListReader {
 public:
  explicit PropertyListReader(const std::string& xml) : xml_(xml) {}

  bool Read(std::map<std::string, std::string>* strings) {
    Tag tag;
    std::string text;
    // Up to the top-level <dict>, inside an optional <plist>.
    while (true) {
      if (!Next(&tag, &text)) return false;
      if (tag.closing) return false;
      if (tag.name == "plist" && !tag.empty) continue;
      if (tag.name != "dict") return false;
      if (tag.empty) return true;
      break;
    }
    while (true) {
      if (!Next(&tag, &text)) return false;
      if (tag.closing && tag.name == "dict") return true;
      if (tag.closing || tag.name != "key") return false;
      std::string key;
      if (!tag.empty) {
        if (!Next(&tag, &text) || !tag.closing || tag.name != "key") return false;
        key = DecodeEntities(text);
      }
      if (!Next(&tag, &text) || tag.closing) return false;
      if (tag.empty) {
        if (tag.name == "string") (*strings)[key] = "";
        continue;
      }
      if (tag.name == "string") {
        if (!Next(&tag, &text) || !tag.closing || tag.name != "string") return false;
        (*strings)[key] = DecodeEntities(text);
        continue;
      }
      if (!SkipElement()) return false;
    }
  }

 private:
  // The next tag; |text| gets the character data before it (CDATA sections
  // included, entities of CDATA protected by decoding only the rest later).
  bool Next(Tag* tag, std::string* text) {
    text->clear();
    while (true) {
      size_t open = xml_.find('<', pos_);
      if (open == std::string::npos) return false;
      text->append(xml_, pos_, open - pos_);
      if (xml_.compare(open, 4, "<!--") == 0) {
        if (!SkipPast(open, "-->")) return false;
      } else if (xml_.compare(open, 9, "<![CDATA[") == 0) {
        size_t close = xml_.find("]]>", open + 9);
        if (close == std::string::npos) return false;
        // Escape the section so that entity decoding leaves it as written.
        const std::string raw = xml_.substr(open + 9, close - open - 9);
        for (char c : raw) *text += c == '&' ? std::string("&amp;") : std::string(1, c);
        pos_ = close + 3;
      } else if (xml_.compare(open, 2, "<?") == 0) {
        if (!SkipPast(open, "?>")) return false;
      } else if (xml_.compare(open, 2, "<!") == 0) {
        if (!SkipPast(open, ">")) return false;
      } else {
        size_t close = xml_.find('>', open);
        if (close == std::string::npos) return false;
        std::string body = xml_.substr(open + 1, close - open - 1);
        pos_ = close + 1;
        tag->closing = !body.empty() && body[0] == '/';
        tag->empty = !body.empty() && body.back() == '/';
        if (tag->closing) body.erase(0, 1);
        if (tag->empty) body.pop_back();
        tag->name = body.substr(0, body.find_first_of(" \t\r\n"));
        return !tag->name.empty();
      }
    }
  }

  bool SkipPast(size_t from, const char* end) {
    size_t close = xml_.find(end, from);
    if (close == std::string::npos) return false;
    pos_ = close + std::string(end).size();
    return true;
  }

  // Skips the rest of an element whose opening tag was just read.
  bool SkipElement() {
    int depth = 1;
    Tag tag;
    std::string text;
    while (depth > 0) {
      if (!Next(&tag, &text)) return false;
      if (tag.closing) {
        --depth;
      } else if (!tag.empty) {
        ++depth;
      }
    }
    return true;
  }

  const std::string& xml_;
  size_t pos_ = 0;
};

}  // namespace

bool ParsePropertyListStrings(const std::string& xml, std::map<std::string, std::string>* strings) {
  std::map<std::string, std::string> result;
  if (!PropertyListReader(xml).Read(&result)) return false;
  *strings = std::move(result);
  return true;
}

bool ReadPropertyListStrings(const std::string& path, std::map<std::string, std::string>* strings) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  std::string xml;
  bool whole = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
               static_cast<uintmax_t>(info.st_size) <= kMaxPropertyListSize;
  // One byte past the bound tells a file that grew since fstat.
  char buffer[64 * 1024];
  while (whole && xml.size() <= kMaxPropertyListSize) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      whole = got == 0;
      break;
    }
    xml.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return whole && xml.size() <= kMaxPropertyListSize && ParsePropertyListStrings(xml, strings);
}

}  // namespace macos
