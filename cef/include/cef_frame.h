// CefFrame: a frame of a browser. Implemented by the renderer side of the
// layer (on the renderer main thread; the edit and load calls do nothing
// there) and by the browser side (on the browser process's main thread).
#ifndef CEF_INCLUDE_CEF_FRAME_H_
#define CEF_INCLUDE_CEF_FRAME_H_

#include "include/cef_base.h"

class CefBrowser;
class CefV8Context;

class CefFrame : public virtual CefBase {
 public:
  // False once the frame has gone (navigated away, closed).
  virtual bool IsValid() = 0;
  // Runs |code| in the frame's current page as if from |script_url| starting
  // at |start_line|. Errors are reported on the page's console, not here.
  virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                 int start_line) = 0;
  virtual bool IsMain() = 0;
  virtual bool IsFocused() = 0;
  // The frame's name; empty for the main frame.
  virtual CefString GetName() = 0;
  // Unique within the browser; negative when the frame has no identifier.
  virtual int64 GetIdentifier() = 0;
  // Null for the main frame.
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefString GetURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // The frame's V8 context, or null when it has none.
  virtual CefRefPtr<CefV8Context> GetV8Context() = 0;

  // The edit commands, on the frame's focused element.
  virtual void Undo() {}
  virtual void Redo() {}
  virtual void Cut() {}
  virtual void Copy() {}
  virtual void Paste() {}
  virtual void Delete() {}
  virtual void SelectAll() {}
  virtual void LoadURL(const CefString& url) { (void)url; }
};

#endif  // CEF_INCLUDE_CEF_FRAME_H_
