/*
 * Gives C-style creation, retain and release over Foundation objects, with null passing through
 * harmlessly.
 */
#include <cstring>

#include "CoreFoundation/CoreFoundation.h"

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  // ASCII text is refused at its first byte of 0x80 or above.
  if (encoding == kCFStringEncodingASCII) {
    for (size_t i = 0; i < length; ++i) {
      if (static_cast<unsigned char>(text[i]) >= 0x80) return nullptr;
    }
  } else if (encoding != kCFStringEncodingUTF8) {
    return nullptr;
  }
  // The caller owns the string: keep it out of the caller's autorelease pool.
  NSAutoreleasePool pool;
  // The retain happens before the local pool is destroyed, so one reference is left for the
  // caller.
  return NSRetain(NSString::stringWithUTF8Bytes(text, length));
}

CFTypeRef CFRetain(CFTypeRef object) {
  if (object) const_cast<NSObject*>(object)->retain();
  return object;
}

void CFRelease(CFTypeRef object) {
  if (object) const_cast<NSObject*>(object)->release();
}
