// The CoreFoundation strings the programs use. As on macOS, a CFString is
// the same object as an NSString ("toll-free bridged"): a CFStringRef may be
// used as an NSString and CFRelease balances a Create call.
#ifndef MACOS_COREFOUNDATION_COREFOUNDATION_H_
#define MACOS_COREFOUNDATION_COREFOUNDATION_H_

#include <cstdint>

#include "Foundation/NSString.h"

typedef const NSObject* CFTypeRef;
typedef const NSString* CFStringRef;
typedef const void* CFAllocatorRef;
typedef uint32_t CFStringEncoding;

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFStringEncoding kCFStringEncodingASCII = 0x0600;
const CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;

// CFStringCreateWithCString: a new string (one reference, for the caller to
// release) of the NUL-terminated `text` in `encoding` (UTF-8 or ASCII).
// NULL for a NULL text, another encoding, or bytes that are not in it.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text,
                                      CFStringEncoding encoding);

// CFRetain answers its argument; both ignore NULL (where macOS would crash).
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);

// The bridge cast: (__bridge NSString*)string.
inline NSString* CFBridgingString(CFStringRef string) { return const_cast<NSString*>(string); }

#endif  // MACOS_COREFOUNDATION_COREFOUNDATION_H_
