// CefBrowser: a browser, as the renderer process or the browser process sees
// it, and CefBrowserHost, the browser process's handle on it (input, focus,
// size, drag and drop). The renderer side of the layer implements CefBrowser
// on the renderer main thread; there a browser has no host and the
// navigation calls do nothing. The browser side implements both on the
// browser process's main thread.
#ifndef CEF_INCLUDE_CEF_BROWSER_H_
#define CEF_INCLUDE_CEF_BROWSER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_process_message.h"

class CefBrowserHost;
class CefDragData;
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

  // The browser's host; null in a renderer.
  virtual CefRefPtr<CefBrowserHost> GetHost() { return nullptr; }
  virtual void GoBack() {}
  virtual void GoForward() {}
  virtual void Reload() {}
  virtual void StopLoad() {}
};

class CefBrowserHost : public virtual CefBase {
 public:
  typedef cef_drag_operations_mask_t DragOperationsMask;
  typedef cef_mouse_button_type_t MouseButtonType;
  typedef cef_paint_element_type_t PaintElementType;

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Asks the browser to close; |force_close| skips the page's unload handler.
  virtual void CloseBrowser(bool force_close) = 0;

  // The view's size or its screen (scale factor) changed; CEF asks the
  // client for them anew.
  virtual void WasResized() = 0;
  virtual void NotifyScreenInfoChanged() = 0;
  // Asks for a new paint of |type|.
  virtual void Invalidate(PaintElementType type) = 0;

  // Input of a windowless browser. Positions are in the view's logical
  // coordinates, origin at the top-left corner.
  virtual void SendKeyEvent(const CefKeyEvent& event) = 0;
  virtual void SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type, bool mouseUp,
                                   int clickCount) = 0;
  virtual void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) = 0;
  virtual void SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) = 0;
  virtual void SendFocusEvent(bool setFocus) = 0;

  // The platform's text input (input methods) for a windowless browser: the
  // context to hand key events to, and the key-down steps around it.
  virtual CefTextInputContext GetNSTextInputContext() = 0;
  virtual void HandleKeyEventBeforeTextInputClient(CefEventHandle keyEvent) = 0;
  virtual void HandleKeyEventAfterTextInputClient(CefEventHandle keyEvent) = 0;

  // Drag and drop of a windowless browser: a drag from elsewhere over the
  // view (target), and the end of a drag that started in the page (source).
  virtual void DragTargetDragEnter(CefRefPtr<CefDragData> drag_data, const CefMouseEvent& event,
                                   DragOperationsMask allowed_ops) = 0;
  virtual void DragTargetDragOver(const CefMouseEvent& event, DragOperationsMask allowed_ops) = 0;
  virtual void DragTargetDragLeave() = 0;
  virtual void DragTargetDrop(const CefMouseEvent& event) = 0;
  virtual void DragSourceEndedAt(int x, int y, DragOperationsMask op) = 0;
  virtual void DragSourceSystemDragEnded() = 0;
};

#endif  // CEF_INCLUDE_CEF_BROWSER_H_
