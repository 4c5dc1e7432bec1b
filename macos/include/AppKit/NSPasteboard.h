// Pasteboard type names (their published values).
#ifndef MACOS_APPKIT_NSPASTEBOARD_H_
#define MACOS_APPKIT_NSPASTEBOARD_H_

extern const char* const NSStringPboardType;
extern const char* const NSFilenamesPboardType;
extern const char* const NSPasteboardTypeString;

#endif  // MACOS_APPKIT_NSPASTEBOARD_H_
