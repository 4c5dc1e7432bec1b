// The pasteboard and its type names (their published values).
#ifndef MACOS_APPKIT_NSPASTEBOARD_H_
#define MACOS_APPKIT_NSPASTEBOARD_H_

#include "Foundation/NSObject.h"

extern const char* const NSStringPboardType;
extern const char* const NSFilenamesPboardType;
extern const char* const NSPasteboardTypeString;

// A named pasteboard; its contents come with drag and drop.
class NSPasteboard : public NSObject {};

#endif  // MACOS_APPKIT_NSPASTEBOARD_H_
