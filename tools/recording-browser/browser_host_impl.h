// A browser of the browser process, with its host and its main frame. The
// page behind it belongs to the browser application and is outside this
// system: the browser, its host and its frame hand every call they receive,
// as it comes, to an observer as one JSON object ({"host":NAME, ...},
// {"frame":OP, ...} or {"browser":OP}), for the stand-in's transcript and
// for tests. Nothing is kept: whoever needs the calls keeps them. Used on
// the browser process's main thread.
#ifndef TOOLS_RECORDING_BROWSER_BROWSER_HOST_IMPL_H_
#define TOOLS_RECORDING_BROWSER_BROWSER_HOST_IMPL_H_

#include <json/json.h>

#include <functional>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_v8.h"

namespace cef_internal {

class CefFrameHostImpl;

class CefBrowserHostImpl : public CefBrowser, public CefBrowserHost {
 public:
  using Observer = std::function<void(const Json::Value& call)>;

  explicit CefBrowserHostImpl(int identifier);
  ~CefBrowserHostImpl() override;

  // Called with each call as it is received; null for none.
  void set_observer(Observer observer) { observer_ = std::move(observer); }
  // Whether the page has a focused frame (the main frame); true at first.
  void set_has_focused_frame(bool focused) { has_focused_frame_ = focused; }
  bool has_focused_frame() const { return has_focused_frame_; }
  // Hands `call` to the observer.
  void Record(const Json::Value& call);

  // CefBrowser methods.
  int GetIdentifier() override { return identifier_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  // The main frame while the page has a focused frame, else null.
  CefRefPtr<CefFrame> GetFocusedFrame() override;
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override { return 1; }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;
  // Recorded; answers false, as there is no renderer behind this browser.
  bool SendProcessMessage(cef_process_id_t target_process,
                          CefRefPtr<CefProcessMessage> message) override;
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  void GoBack() override;
  void GoForward() override;
  void Reload() override;
  void StopLoad() override;

  // CefBrowserHost methods.
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  void WasResized() override;
  void NotifyScreenInfoChanged() override;
  void Invalidate(PaintElementType type) override;
  void SendKeyEvent(const CefKeyEvent& event) override;
  void SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type, bool mouseUp,
                           int clickCount) override;
  void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) override;
  void SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) override;
  void SendFocusEvent(bool setFocus) override;
  // The same context for the browser's life.
  CefTextInputContext GetNSTextInputContext() override;
  void HandleKeyEventBeforeTextInputClient(CefEventHandle keyEvent) override;
  void HandleKeyEventAfterTextInputClient(CefEventHandle keyEvent) override;
  void DragTargetDragEnter(CefRefPtr<CefDragData> drag_data, const CefMouseEvent& event,
                           DragOperationsMask allowed_ops) override;
  void DragTargetDragOver(const CefMouseEvent& event, DragOperationsMask allowed_ops) override;
  void DragTargetDragLeave() override;
  void DragTargetDrop(const CefMouseEvent& event) override;
  void DragSourceEndedAt(int x, int y, DragOperationsMask op) override;
  void DragSourceSystemDragEnded() override;

  // The JSON forms of the transcript: {"x","y","modifiers"} and the key
  // event's fields, characters as UTF-16 code units.
  static Json::Value MouseEventJson(const CefMouseEvent& event);
  static Json::Value KeyEventJson(const CefKeyEvent& event);
  // {"is_link","link_url","link_title","fragment_text","file_name",
  // "file_contents_size","files":[{"path","display_name"}]}; null for none.
  static Json::Value DragDataJson(CefRefPtr<CefDragData> data);

 private:
  void RecordKeyEventHandle(const char* name, CefEventHandle keyEvent);

  const int identifier_;
  CefRefPtr<CefFrameHostImpl> main_frame_;
  bool has_focused_frame_ = true;
  CefTextInputContext text_input_context_ = nullptr;
  Observer observer_;
  IMPLEMENT_REFCOUNTING(CefBrowserHostImpl);
};

// The browser's main frame; it records into its browser while that lives.
class CefFrameHostImpl : public CefFrame {
 public:
  explicit CefFrameHostImpl(CefBrowserHostImpl* browser) : browser_(browser) {}
  // The browser has gone: calls are no longer recorded.
  void Detach() { browser_ = nullptr; }

  bool IsValid() override { return browser_ != nullptr; }
  void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                         int start_line) override;
  bool IsMain() override { return true; }
  bool IsFocused() override { return browser_ && browser_->has_focused_frame(); }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return 1; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return url_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  // The browser process runs no script: there is no V8 context here.
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }
  void Undo() override { Record("Undo"); }
  void Redo() override { Record("Redo"); }
  void Cut() override { Record("Cut"); }
  void Copy() override { Record("Copy"); }
  void Paste() override { Record("Paste"); }
  void Delete() override { Record("Delete"); }
  void SelectAll() override { Record("SelectAll"); }
  void LoadURL(const CefString& url) override;

 private:
  void Record(const char* operation, Json::Value call = Json::Value(Json::objectValue));

  CefBrowserHostImpl* browser_;  // owns this frame
  CefString url_;
  IMPLEMENT_REFCOUNTING(CefFrameHostImpl);
};

}  // namespace cef_internal

#endif  // TOOLS_RECORDING_BROWSER_BROWSER_HOST_IMPL_H_
