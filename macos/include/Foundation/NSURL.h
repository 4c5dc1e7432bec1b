// A URL as Foundation parses it from text (RFC 3986 syntax). URLWithString:
// answers nil where Foundation does: text with a character a URL may not
// hold (a space, a quote, "<", ">", "\", "^", "`", "{", "|", "}", a control
// or non-ASCII character), a "%" not followed by two hexadecimal digits, a
// second "#", brackets outside the host, or an authority the host parser
// refuses (a bad IPv6 literal, a port that is not a number). Text without a
// scheme is a valid relative URL ("example.com/path"). File URLs made from
// a path hand that path back unchanged.
#ifndef MACOS_FOUNDATION_NSURL_H_
#define MACOS_FOUNDATION_NSURL_H_

#include <string>

#include "Foundation/NSString.h"

class NSPasteboard;

class NSURL : public NSObject {
 public:
  // URLWithString: autoreleased, or nil (also for nil or empty text).
  static NSURL* URLWithString(const NSString* text);
  static NSURL* URLWithString(const std::string& text);
  // fileURLWithPath: autoreleased, nil for a nil path; the path is kept as
  // given and percent-encoded in the URL's text ("file:///a%20b").
  static NSURL* fileURLWithPath(const NSString* path);

  // The accessors answer autoreleased strings.
  // The scheme as written ("HTTP" stays "HTTP"), or nil when there is none.
  NSString* scheme() const;
  // The path with its percent escapes decoded and without a trailing "/"
  // (except for "/" itself); "" when the URL has none, nil for a URL whose
  // text after the scheme does not begin with "/" ("mailto:a@b.example").
  NSString* path() const;
  // The text the URL was made from.
  NSString* absoluteString() const;
  // True for a "file:" URL (in any letter case).
  bool isFileURL() const;

  std::string description() const override { return text_; }

  // writeToPasteboard: puts the URL on `pasteboard` as NSURLPboardType; it
  // does nothing unless that type has been declared there.
  void writeToPasteboard(NSPasteboard* pasteboard) const;
  // URLFromPasteboard: the URL that NSURLPboardType holds, or nil.
  static NSURL* URLFromPasteboard(NSPasteboard* pasteboard);

 private:
  NSURL() = default;

  std::string text_;
  bool has_scheme_ = false;
  std::string scheme_;
  bool has_path_ = false;
  std::string path_;  // decoded
};

#endif  // MACOS_FOUNDATION_NSURL_H_
