// An immutable run of bytes. Class constructors answer autoreleased objects.
#ifndef MACOS_FOUNDATION_NSDATA_H_
#define MACOS_FOUNDATION_NSDATA_H_

#include <string>

#include "Foundation/NSObject.h"

class NSData : public NSObject {
 public:
  explicit NSData(std::string bytes = std::string()) : bytes_(std::move(bytes)) {}

  // [NSData data]: empty data.
  static NSData* data();
  // dataWithBytes:length: a copy of `length` bytes at `bytes` (which may be
  // null when `length` is 0).
  static NSData* dataWithBytes(const void* bytes, NSUInteger length);

  // The bytes; valid while the object lives. Not terminated.
  const void* bytes() const { return bytes_.data(); }
  NSUInteger length() const { return bytes_.size(); }
  // The bytes as a C++ string (for the programs' own byte handling).
  const std::string& byteString() const { return bytes_; }
  std::string description() const override;

 private:
  std::string bytes_;
};

#endif  // MACOS_FOUNDATION_NSDATA_H_
