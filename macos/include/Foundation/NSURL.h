// File URLs, as far as the programs hand paths to the file manager.
#ifndef MACOS_FOUNDATION_NSURL_H_
#define MACOS_FOUNDATION_NSURL_H_

#include <string>

#include "Foundation/NSString.h"

class NSURL : public NSObject {
 public:
  // fileURLWithPath: autoreleased; nil for a nil path.
  static NSURL* fileURLWithPath(const NSString* path);
  // The path as given (no percent-encoding is involved in this layer).
  NSString* path() const { return NSStr(path_); }
  // "file://" and the path.
  NSString* absoluteString() const { return NSStr("file://" + path_); }
  std::string description() const override { return "file://" + path_; }

 private:
  explicit NSURL(const std::string& path) : path_(path) {}
  std::string path_;
};

#endif  // MACOS_FOUNDATION_NSURL_H_
