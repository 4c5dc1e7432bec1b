/*
 * Gives the string and filename pasteboard types their string values.
 */
#include "AppKit/NSPasteboard.h"

const char* const NSStringPboardType = "NSStringPboardType";
const char* const NSFilenamesPboardType = "NSFilenamesPboardType";
const char* const NSPasteboardTypeString = "public.utf8-plain-text";
