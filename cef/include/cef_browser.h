// CefBrowser: a browser as the renderer process sees it. Implemented by the
// renderer side of the layer; methods are called on the renderer main thread.
#ifndef CEF_INCLUDE_CEF_BROWSER_H_
#define CEF_INCLUDE_CEF_BROWSER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_process_message.h"

class CefFrame;

class CefBrowser : public virtual CefBase {
 public:
  // Unique for the life of the browser process.
  virtual int GetIdentifier() = 0;
  // True when |that| is the same browser.
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual bool HasDocument() = 0;

  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFocusedFrame() = 0;
  // Null when no frame has |identifier| / |name|.
  virtual CefRefPtr<CefFrame> GetFrame(int64 identifier) = 0;
  virtual CefRefPtr<CefFrame> GetFrame(const CefString& name) = 0;
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameIdentifiers(std::vector<int64>& identifiers) = 0;
  virtual void GetFrameNames(std::vector<CefString>& names) = 0;

  // Sends |message| to |target_process|. Returns false when it cannot be
  // sent (no such process, null message). The message must not be used by
  // the caller afterwards.
  virtual bool SendProcessMessage(cef_process_id_t target_process,
                                  CefRefPtr<CefProcessMessage> message) = 0;
};

#endif  // CEF_INCLUDE_CEF_BROWSER_H_
