// The platform's own types in CEF's interface on macOS: an event handle is
// an NSEvent, a text input context an NSTextInputContext.
#ifndef CEF_INCLUDE_INTERNAL_CEF_TYPES_MAC_H_
#define CEF_INCLUDE_INTERNAL_CEF_TYPES_MAC_H_

class NSEvent;
class NSTextInputContext;

typedef NSEvent* CefEventHandle;
typedef NSTextInputContext* CefTextInputContext;

#endif  // CEF_INCLUDE_INTERNAL_CEF_TYPES_MAC_H_
