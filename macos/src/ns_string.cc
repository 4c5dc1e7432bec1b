/*
 * Builds strings over a std::string and hands them out autoreleased, so a caller that keeps one
 * must retain it. Raw bytes become a string after a UTF-8 check. Formats are expanded by walking
 * the text and giving one directive at a time, with the next argument, to a helper built on
 * snprintf. The path methods leave the splitting and joining to the macos:: path functions and
 * wrap the result; the receiver stays unchanged.
 */
#include <cstdio>

#include "Foundation/NSString.h"
#include "macos/foundation.h"

NSString::NSString(std::string text) : text_(std::move(text)) {}

NSString* NSString::stringWithUTF8String(const char* text) {
  if (!text) return nullptr;
  return NSAutorelease(new NSString(text));
}

NSString* NSString::stringWithString(const std::string& text) {
  return NSAutorelease(new NSString(text));
}

namespace {

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing
// past U+10FFFF.
bool IsWellFormedUtf8(const unsigned char* bytes, size_t length) {
  size_t i = 0;
  while (i < length) {
    const unsigned char lead = bytes[i];
    size_t count;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      count = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      count = 3;
      // After 0xE0 a second byte below 0xA0 would spell a code point under U+0800, which fits in
      // two bytes. After 0xED one above 0x9F would fall in U+D800 to U+DFFF, the surrogates.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      count = 4;
      // F0 8F BF BF would be U+FFFF, which fits in three bytes, and F4 90 80 80 would be U+110000,
      // one past the end.
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Checked before the later bytes are read: E2 82 at the end of the input needs three bytes and
    // has two, so it is refused.
    if (i + count > length) return false;
    if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (size_t k = 2; k < count; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    }
    i += count;
  }
  return true;
}

}  // namespace

NSString* NSString::stringWithUTF8Bytes(const void* bytes, NSUInteger length) {
  // An empty length gives an empty string even for a null pointer. Null with a length, or
  // malformed bytes, gives null; nothing is repaired.
  if (length == 0) return stringWithString("");
  if (!bytes || !IsWellFormedUtf8(static_cast<const unsigned char*>(bytes), length)) return nullptr;
  return stringWithString(std::string(static_cast<const char*>(bytes), length));
}

namespace {

// One printf conversion of a single argument, with its flags and length.
std::string FormatOne(const std::string& directive, char conversion,
                      const NSString::FormatArgument* argument) {
  using Kind = NSString::FormatArgument::Kind;
  char buffer[512];
  std::string c_directive;
  for (char ch : directive) {
    // Length modifiers are dropped because an integer argument is held as a long long whatever the
    // format says; the matching "ll" is put back below.
    if (ch != 'l' && ch != 'h' && ch != 'q' && ch != 'z' && ch != 'j') c_directive += ch;
  }
  switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c': {
      // A missing argument, or one of another kind, prints as 0, so a directive without a matching
      // argument still has a defined value.
      long long value = argument && argument->kind == Kind::kInteger ? argument->integer : 0;
      c_directive.back() = conversion;
      // Goes just before the conversion letter, after flags and width: "%-5ld" was cut to "%-5d"
      // and becomes "%-5lld".
      c_directive.insert(c_directive.size() - 1, "ll");
      if (conversion == 'c') return std::string(1, static_cast<char>(value));
      std::snprintf(buffer, sizeof(buffer), c_directive.c_str(), value);
      return buffer;
    }
    case 'f':
    case 'g':
    case 'e':
    case 'F':
    case 'G':
    case 'E': {
      double value = !argument                          ? 0
                     : argument->kind == Kind::kReal    ? argument->real
                     : argument->kind == Kind::kInteger ? static_cast<double>(argument->integer)
                                                        : 0;
      std::snprintf(buffer, sizeof(buffer), c_directive.c_str(), value);
      return buffer;
    }
    case 's':
      return argument && argument->kind == Kind::kText ? argument->text : "(null)";
    case '@':
      if (!argument) return "(null)";
      if (argument->kind == Kind::kObject)
        return argument->object ? argument->object->description() : "(null)";
      if (argument->kind == Kind::kText) return argument->text;
      return "(null)";
  }
  return directive;
}

}  // namespace

NSString* NSString::FormatArguments(const std::string& format,
                                    std::initializer_list<FormatArgument> arguments) {
  std::string out;
  auto next = arguments.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    // A directive ends at the first conversion letter or second "%", so "%5.2f km" yields "%5.2f"
    // and the scan resumes at the space.
    size_t end = format.find_first_of("diuxXocfgeFGEs@%", i + 1);
    if (end == std::string::npos) {
      // No conversion letter follows, so the rest, with its "%", is copied as it stands.
      out += format.substr(i);
      break;
    }
    if (format[end] == '%') {
      out += '%';
    } else {
      // Arguments are used in order and "%%" takes none. Once they run out, the helper gets null.
      const FormatArgument* argument = next != arguments.end() ? &*next++ : nullptr;
      out += FormatOne(format.substr(i, end - i + 1), format[end], argument);
    }
    i = end;
  }
  return stringWithString(out);
}

NSString* NSString::stringByAppendingString(const NSString* text) const {
  return NSStr(text ? text_ + text->text_ : text_);
}

NSString* NSString::stringByAppendingPathComponent(const NSString* component) const {
  return stringWithString(
      macos::PathByAppendingComponent(text_, component ? component->text_ : ""));
}

NSString* NSString::stringByDeletingLastPathComponent() const {
  return stringWithString(macos::PathByDeletingLastComponent(text_));
}

NSString* NSString::lastPathComponent() const {
  return stringWithString(macos::LastPathComponent(text_));
}

NSString* NSString::pathExtension() const {
  std::string name = lastPathComponent()->text_;
  size_t dot = name.rfind('.');
  // "a.tar.gz" gives "gz". A name without a dot, or with its last dot in front as in ".profile",
  // has no extension.
  return stringWithString(dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1));
}
