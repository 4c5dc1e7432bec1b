// An immutable UTF-8 text object. Class constructors answer autoreleased
// objects, as on macOS.
#ifndef MACOS_FOUNDATION_NSSTRING_H_
#define MACOS_FOUNDATION_NSSTRING_H_

#include <initializer_list>
#include <string>
#include <type_traits>

#include "Foundation/NSObject.h"

class NSString : public NSObject {
 public:
  explicit NSString(std::string text = std::string());

  // stringWithUTF8String: nil for a null pointer.
  static NSString* stringWithUTF8String(const char* text);
  static NSString* stringWithString(const std::string& text);
  // initWithBytes:length:encoding: with NSUTF8StringEncoding, autoreleased:
  // nil when the bytes are not well-formed UTF-8.
  static NSString* stringWithUTF8Bytes(const void* bytes, NSUInteger length);
  // stringWithFormat: over printf's conversions (%d %i %u %ld %lu %lld %x %s
  // %f %g %c and %%) and %@, which shows an object's description ("(null)"
  // for nil). Each conversion takes the next argument; a missing or
  // mismatched one shows as "(null)" or 0. Arguments are data, never a
  // format: "%" and "%@" inside them show as they are.
  template <class... Args>
  static NSString* stringWithFormat(const std::string& format, Args... args) {
    return FormatArguments(format, {FormatArgument(args)...});
  }
  struct FormatArgument {
    FormatArgument(const NSObject* value) : kind(kObject), object(value) {}
    FormatArgument(const char* value) : kind(kText), text(value ? value : "(null)") {}
    FormatArgument(const std::string& value) : kind(kText), text(value) {}
    FormatArgument(double number) : kind(kReal), real(number) {}
    FormatArgument(float number) : kind(kReal), real(number) {}
    template <class I, class = std::enable_if_t<std::is_integral<I>::value>>
    FormatArgument(I number) : kind(kInteger), integer(static_cast<long long>(number)) {}
    enum Kind { kObject, kText, kInteger, kReal } kind;
    const NSObject* object = nullptr;
    std::string text;
    long long integer = 0;
    double real = 0;
  };
  static NSString* FormatArguments(const std::string& format,
                                   std::initializer_list<FormatArgument> arguments);

  const char* UTF8String() const { return text_.c_str(); }
  const std::string& string() const { return text_; }
  NSUInteger length() const { return text_.size(); }
  bool isEqualToString(const NSString* other) const { return other && other->text_ == text_; }
  // stringByAppendingString: autoreleased; nil appends nothing.
  NSString* stringByAppendingString(const NSString* text) const;
  NSString* stringByAppendingPathComponent(const NSString* component) const;
  NSString* stringByDeletingLastPathComponent() const;
  NSString* lastPathComponent() const;
  NSString* pathExtension() const;

  std::string description() const override { return text_; }

 private:
  std::string text_;
};

// @"text": an autoreleased string (a new object each time).
inline NSString* NSStr(const std::string& text) { return NSString::stringWithString(text); }

#endif  // MACOS_FOUNDATION_NSSTRING_H_
