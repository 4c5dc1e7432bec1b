/*
 * Turns the calls made on a browser, its host and its main frame into JSON objects and hands them
 * to the observer at once, in the order they are made. An action method builds an object with
 * HostCall or BrowserCall, adds its arguments and passes it to Record; the frame tags its own
 * objects and forwards them to the same Record. Lookups such as GetFrame are answered from the
 * single main frame and leave no record. The frame points back at the browser without owning it,
 * so the browser's destructor has to detach it.
 */
#include "tools/recording-browser/browser_host_impl.h"

#include "AppKit/NSEvent.h"
#include "AppKit/NSTextInputContext.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"
#include "libcef/common/drag_data_impl.h"

namespace cef_internal {

namespace {

// The key tells which interface took the call: {"host":"WasResized"} here, {"browser":"GoBack"}
// from BrowserCall. Callers add the arguments to the returned object before recording it.
Json::Value HostCall(const char* name) {
  Json::Value call(Json::objectValue);
  call["host"] = name;
  return call;
}

Json::Value BrowserCall(const char* name) {
  Json::Value call(Json::objectValue);
  call["browser"] = name;
  return call;
}

}  // namespace

// The frame is given a pointer to a browser still under construction, which works because its
// constructor only stores it. The browser holds a reference to the frame and the frame holds none
// back, so the two do not keep each other alive.
CefBrowserHostImpl::CefBrowserHostImpl(int identifier)
    : identifier_(identifier), main_frame_(new CefFrameHostImpl(this)) {}

CefBrowserHostImpl::~CefBrowserHostImpl() {
  // Someone else may still hold a reference to the frame. Detaching clears its raw pointer, so
  // later calls on it are dropped instead of reaching a destroyed browser.
  main_frame_->Detach();
  // Gives up the context that GetNSTextInputContext created; the pointer is still null if no one
  // asked for it.
  NSRelease(text_input_context_);
}

void CefBrowserHostImpl::Record(const Json::Value& call) {
  // Calling an empty std::function throws, hence the test. Without an observer the call is
  // dropped, not queued for a later one.
  if (observer_) observer_(call);
}

Json::Value CefBrowserHostImpl::MouseEventJson(const CefMouseEvent& event) {
  Json::Value json(Json::objectValue);
  json["x"] = event.x;
  json["y"] = event.y;
  json["modifiers"] = event.modifiers;
  return json;
}

Json::Value CefBrowserHostImpl::KeyEventJson(const CefKeyEvent& event) {
  Json::Value json(Json::objectValue);
  json["type"] = static_cast<int>(event.type);
  json["modifiers"] = event.modifiers;
  json["windows_key_code"] = event.windows_key_code;
  json["native_key_code"] = event.native_key_code;
  json["is_system_key"] = event.is_system_key;
  // Written as a number, so 'a' shows as 97 and half of a surrogate pair can still be recorded,
  // which text could not express.
  json["character"] = static_cast<unsigned>(event.character);
  json["unmodified_character"] = static_cast<unsigned>(event.unmodified_character);
  json["focus_on_editable_field"] = event.focus_on_editable_field;
  return json;
}

bool CefBrowserHostImpl::IsSame(CefRefPtr<CefBrowser> that) {
  // Compares object identity, not identifiers: two browsers made with the same identifier are
  // different, and null gives false. The cast picks the CefBrowser base, as this class has two
  // bases.
  return that.get() == static_cast<CefBrowser*>(this);
}

CefRefPtr<CefFrame> CefBrowserHostImpl::GetMainFrame() { return main_frame_.get(); }

CefRefPtr<CefFrame> CefBrowserHostImpl::GetFocusedFrame() {
  return has_focused_frame_ ? main_frame_.get() : nullptr;
}

CefRefPtr<CefFrame> CefBrowserHostImpl::GetFrame(int64 identifier) {
  // The main frame reports identifier 1, so 1 finds it and 2, for instance, gives null.
  return identifier == main_frame_->GetIdentifier() ? main_frame_.get() : nullptr;
}

CefRefPtr<CefFrame> CefBrowserHostImpl::GetFrame(const CefString& name) {
  return name.empty() ? main_frame_.get() : nullptr;
}

void CefBrowserHostImpl::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  // Assignment replaces whatever the caller's vector held; GetFrameNames does the same.
  identifiers = {main_frame_->GetIdentifier()};
}

void CefBrowserHostImpl::GetFrameNames(std::vector<CefString>& names) { names = {CefString()}; }

bool CefBrowserHostImpl::SendProcessMessage(cef_process_id_t target_process,
                                            CefRefPtr<CefProcessMessage> message) {
  Json::Value call = BrowserCall("SendProcessMessage");
  call["target"] = static_cast<int>(target_process);
  // A null message is still recorded, with an empty name. Of a real message only the name is kept,
  // not its arguments.
  call["name"] = message ? message->GetName().ToString() : std::string();
  Record(call);
  return false;
}

void CefBrowserHostImpl::GoBack() { Record(BrowserCall("GoBack")); }
void CefBrowserHostImpl::GoForward() { Record(BrowserCall("GoForward")); }
void CefBrowserHostImpl::Reload() { Record(BrowserCall("Reload")); }
void CefBrowserHostImpl::StopLoad() { Record(BrowserCall("StopLoad")); }

// Only records the request. The browser stays usable, and its frame valid, until the last
// reference goes.
void CefBrowserHostImpl::CloseBrowser(bool force_close) {
  Json::Value call = HostCall("CloseBrowser");
  call["force"] = force_close;
  Record(call);
}

void CefBrowserHostImpl::WasResized() { Record(HostCall("WasResized")); }

void CefBrowserHostImpl::NotifyScreenInfoChanged() { Record(HostCall("NotifyScreenInfoChanged")); }

void CefBrowserHostImpl::Invalidate(PaintElementType type) {
  Json::Value call = HostCall("Invalidate");
  call["type"] = static_cast<int>(type);
  Record(call);
}

void CefBrowserHostImpl::SendKeyEvent(const CefKeyEvent& event) {
  Json::Value call = HostCall("SendKeyEvent");
  call["event"] = KeyEventJson(event);
  Record(call);
}

void CefBrowserHostImpl::SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type,
                                             bool mouseUp, int clickCount) {
  Json::Value call = HostCall("SendMouseClickEvent");
  call["event"] = MouseEventJson(event);
  call["button"] = static_cast<int>(type);
  call["up"] = mouseUp;
  call["clicks"] = clickCount;
  Record(call);
}

void CefBrowserHostImpl::SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) {
  Json::Value call = HostCall("SendMouseMoveEvent");
  call["event"] = MouseEventJson(event);
  call["leave"] = mouseLeave;
  Record(call);
}

void CefBrowserHostImpl::SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) {
  Json::Value call = HostCall("SendMouseWheelEvent");
  call["event"] = MouseEventJson(event);
  call["deltaX"] = deltaX;
  call["deltaY"] = deltaY;
  Record(call);
}

void CefBrowserHostImpl::SendFocusEvent(bool setFocus) {
  Json::Value call = HostCall("SendFocusEvent");
  call["focus"] = setFocus;
  Record(call);
}

CefTextInputContext CefBrowserHostImpl::GetNSTextInputContext() {
  // Recorded before the lookup, so each request shows, not just the one that creates the context.
  Record(HostCall("GetNSTextInputContext"));
  if (!text_input_context_)
    text_input_context_ = (new NSTextInputContext())->initWithClient(nullptr);
  // The caller gets the browser's own pointer without an extra retain, so it must not release it,
  // and must retain it to use it after the browser is destroyed.
  return text_input_context_;
}

// Shared by the two calls around text input, which differ only in name. A null event is recorded
// with type 0 and keyCode 0, so both keys are present either way.
void CefBrowserHostImpl::RecordKeyEventHandle(const char* name, CefEventHandle keyEvent) {
  Json::Value call = HostCall(name);
  call["type"] = keyEvent ? static_cast<Json::UInt64>(keyEvent->type()) : 0;
  call["keyCode"] = keyEvent ? keyEvent->keyCode() : 0;
  Record(call);
}

void CefBrowserHostImpl::HandleKeyEventBeforeTextInputClient(CefEventHandle keyEvent) {
  RecordKeyEventHandle("HandleKeyEventBeforeTextInputClient", keyEvent);
}

void CefBrowserHostImpl::HandleKeyEventAfterTextInputClient(CefEventHandle keyEvent) {
  RecordKeyEventHandle("HandleKeyEventAfterTextInputClient", keyEvent);
}

void CefBrowserHostImpl::DragTargetDragEnter(CefRefPtr<CefDragData> drag_data,
                                             const CefMouseEvent& event,
                                             DragOperationsMask allowed_ops) {
  Json::Value call = HostCall("DragTargetDragEnter");
  call["data"] = DragDataJson(drag_data);
  call["event"] = MouseEventJson(event);
  // The mask is written as one unsigned number: bits 1 and 2 together show as 3, and a mask with
  // its top bit set does not turn negative.
  call["allowed"] = static_cast<Json::UInt>(allowed_ops);
  Record(call);
}

void CefBrowserHostImpl::DragTargetDragOver(const CefMouseEvent& event,
                                            DragOperationsMask allowed_ops) {
  Json::Value call = HostCall("DragTargetDragOver");
  call["event"] = MouseEventJson(event);
  call["allowed"] = static_cast<Json::UInt>(allowed_ops);
  Record(call);
}

void CefBrowserHostImpl::DragTargetDragLeave() { Record(HostCall("DragTargetDragLeave")); }

void CefBrowserHostImpl::DragTargetDrop(const CefMouseEvent& event) {
  Json::Value call = HostCall("DragTargetDrop");
  call["event"] = MouseEventJson(event);
  Record(call);
}

void CefBrowserHostImpl::DragSourceEndedAt(int x, int y, DragOperationsMask op) {
  Json::Value call = HostCall("DragSourceEndedAt");
  call["x"] = x;
  call["y"] = y;
  call["operation"] = static_cast<Json::UInt>(op);
  Record(call);
}

void CefBrowserHostImpl::DragSourceSystemDragEnded() {
  Record(HostCall("DragSourceSystemDragEnded"));
}

Json::Value CefBrowserHostImpl::DragDataJson(CefRefPtr<CefDragData> data) {
  // No data gives JSON null, which a reader can tell from drag data whose fields are all empty.
  if (!data) return Json::Value();
  Json::Value json(Json::objectValue);
  json["is_link"] = data->IsLink();
  json["link_url"] = data->GetLinkURL().ToString();
  json["link_title"] = data->GetLinkTitle().ToString();
  json["fragment_text"] = data->GetFragmentText().ToString();
  json["file_name"] = data->GetFileName().ToString();
  // With a null writer, GetFileContents writes nothing and returns the size in bytes.
  json["file_contents_size"] = static_cast<Json::UInt64>(data->GetFileContents(nullptr));
  // Display names are kept only by the layer's own drag data.
  std::vector<DropFile> dropped;
  // The cast fails for another implementation of CefDragData. Its files are then read through the
  // public interface, which yields paths only, so their display names are left empty.
  if (auto* own = dynamic_cast<CefDragDataImpl*>(data.get())) {
    dropped = own->data().files;
  } else {
    std::vector<CefString> paths;
    data->GetFileNames(paths);
    for (const CefString& path : paths) dropped.push_back(DropFile{path, CefString()});
  }
  // Made an array up front, so that no files gives [] and not null.
  Json::Value files(Json::arrayValue);
  for (const DropFile& file : dropped) {
    Json::Value entry(Json::objectValue);
    entry["path"] = file.path.ToString();
    entry["display_name"] = file.display_name.ToString();
    files.append(entry);
  }
  json["files"] = files;
  return json;
}

void CefFrameHostImpl::Record(const char* operation, Json::Value call) {
  // After Detach the operation is ignored without an error.
  if (!browser_) return;
  call["frame"] = operation;
  browser_->Record(call);
}

void CefFrameHostImpl::ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                         int start_line) {
  Json::Value call(Json::objectValue);
  call["code"] = code.ToString();
  call["url"] = script_url.ToString();
  call["line"] = start_line;
  Record("ExecuteJavaScript", call);
}

void CefFrameHostImpl::LoadURL(const CefString& url) {
  // Stored before recording, so an observer that asks for GetURL sees the new address. A detached
  // frame also updates it, though nothing is recorded.
  url_ = url;
  Json::Value call(Json::objectValue);
  call["url"] = url.ToString();
  Record("LoadURL", call);
}

}  // namespace cef_internal
