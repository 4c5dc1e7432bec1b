/*
 * Runs the renderer's command loop: it receives a frame, decodes it, carries the command out on
 * browsers, frames and V8 contexts, and reports on the same channel. Run drives the loop and
 * Dispatch picks the method, which returns an empty string on success or the reason for failure.
 * kInit has to come first, as it fetches the handler whose callbacks the other commands make.
 * After a command's own results and any failure message comes kCommandDone, so one of these
 * follows each dispatched command.
 */
#include "libcef/renderer/render_process.h"

#include <utility>

#include "include/base/cef_logging.h"
#include "include/cef_request.h"
#include "libcef/common/logging_internal.h"
#include "libcef/renderer/dom_node_impl.h"
#include "libcef/renderer/scheme_registrar_impl.h"
#include "libcef/renderer/v8_runtime.h"

namespace cef_internal {
namespace {

// The main frame's name on the channel; sub-frames have non-empty names.
const char kMainFrameName[] = "";

// Fills |result| (a kEvalResult) with JSON.stringify(value) as the context's
// own JSON object computes it: the text in field 0, left null for values JSON
// cannot show (undefined, functions), or the exception in field 1 when
// stringify threw.
void Stringify(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> value, IpcMessage* result) {
  context->Enter();
  // Page code can replace or remove JSON, so both lookups are checked. If no stringify function is
  // found, both result fields stay null.
  CefRefPtr<CefV8Value> json = context->GetGlobal()->GetValue("JSON");
  CefRefPtr<CefV8Value> stringify = json ? json->GetValue("stringify") : nullptr;
  if (stringify && stringify->IsFunction()) {
    // JSON is passed as the receiver, as in a normal JSON.stringify call. A null value is sent as
    // undefined, for which stringify returns undefined and not a string, so field 0 stays null.
    CefRefPtr<CefV8Value> text = stringify->ExecuteFunction(
        json, CefV8ValueList{value ? value : CefV8Value::CreateUndefined()});
    if (text && text->IsString()) {
      result->fields->SetString(0, text->GetStringValue());
    } else if (!text) {
      // No value at all means that the call threw. An undefined result is a value that is not a
      // string; it takes neither branch and leaves both fields null.
      CefRefPtr<CefV8Exception> exception = stringify->GetException();
      result->fields->SetString(
          1, exception ? exception->GetMessage() : CefString("JSON.stringify failed"));
    }
  }
  context->Exit();
}

}  // namespace

// writer_ is built from the raw channel pointer, so channel_ must stay declared before it: members
// are initialised in declaration order and destroyed in reverse.
RenderProcess::RenderProcess(std::unique_ptr<IpcChannel> channel, CefRefPtr<CefApp> application)
    : channel_(std::move(channel)), writer_(channel_.get()), application_(application) {}

RenderProcess::~RenderProcess() = default;

int RenderProcess::Run(const char* argv0) {
  V8Initialize(argv0);
  // The three sinks capture this, so they must be removed before Run returns.
  SetConsoleSink([this](const std::string& line) { PostText(IpcType::kConsole, line); });
  SetUncaughtExceptionSink([this](CefRefPtr<CefV8Context> context,
                                  CefRefPtr<CefV8Exception> exception,
                                  CefRefPtr<CefV8StackTrace> stack_trace) {
    OnUncaughtException(context, exception, stack_trace);
  });
  SetLogSink([this](int severity, const char* /*file*/, int /*line*/, const std::string& message) {
    std::string name;
    AppendSeverityName(severity, &name);
    // Goes through PostLogLine and not Post: the line may wait in the writer until the next
    // message or Flush.
    writer_.PostLogLine(name, message);
  });

  int exit_code = 0;
  for (;;) {
    // Log lines logged since the last message go out before the wait.
    writer_.Flush();
    std::string frame;
    IpcChannel::ReadStatus status = channel_->Receive(&frame, -1);
    if (status == IpcChannel::ReadStatus::kClosed) break;
    IpcMessage command;
    // A broken or undecodable frame ends the loop, whereas a command that merely fails is reported
    // and the loop goes on.
    if (status != IpcChannel::ReadStatus::kFrame || !DecodeIpcMessage(frame, &command)) {
      exit_code = 1;
      break;
    }
    const std::string error = Dispatch(command);
    // Sent ahead of kCommandDone, so whoever reads up to that message has the reason for this
    // command's failure.
    if (!error.empty()) PostText(IpcType::kCommandFailed, error);
    // A browser process that is gone shows as a closed channel next time.
    Post(MakeIpcMessage(IpcType::kCommandDone));
  }

  // The sinks go before the teardown, so releasing the contexts cannot report through them any
  // more.
  SetLogSink(nullptr);
  SetUncaughtExceptionSink(nullptr);
  SetConsoleSink(nullptr);
  TearDown();
  writer_.Flush();
  return exit_code;
}

bool RenderProcess::Post(const IpcMessage& message) { return writer_.Post(message); }

void RenderProcess::PostText(IpcType type, const std::string& text) {
  IpcMessage message = MakeIpcMessage(type);
  message.fields->SetString(0, text);
  Post(message);
}

std::string RenderProcess::Dispatch(const IpcMessage& command) {
  // Let through ahead of the check below, since this is the command that sets initialized_; Init
  // itself refuses a second one.
  if (command.type == IpcType::kInit) return Init(command);
  if (!initialized_) return "the renderer is not initialised yet";
  switch (command.type) {
    case IpcType::kCreateBrowser:
      return CreateBrowser(command);
    case IpcType::kLoad:
      return Load(command);
    case IpcType::kEval:
      return Eval(command);
    case IpcType::kEvalDetached:
      return EvalDetached(command);
    case IpcType::kProcessMessage:
      return DeliverMessage(command);
    case IpcType::kFocus:
      return Focus(command);
    case IpcType::kCloseBrowser:
      return CloseBrowser(command);
    // Types that the renderer itself sends, such as kEvalResult or kConsole, end up here when they
    // arrive as commands.
    default:
      return "not a command for a renderer";
  }
}

std::string RenderProcess::Init(const IpcMessage& command) {
  if (initialized_) return "the renderer is initialised already";
  // Set even when there is no application, so that a renderer without callbacks still serves the
  // other commands.
  initialized_ = true;
  if (!application_) return std::string();
  CefRefPtr<CefSchemeRegistrarImpl> registrar = new CefSchemeRegistrarImpl;
  // Custom schemes are registered before the render-process handler is fetched or called.
  application_->OnRegisterCustomSchemes(registrar.get());
  handler_ = application_->GetRenderProcessHandler();
  if (handler_) {
    handler_->OnRenderThreadCreated(IpcList(command, 0));
    handler_->OnWebKitInitialized();
  }
  return std::string();
}

std::string RenderProcess::CreateBrowser(const IpcMessage& command) {
  const int id = IpcInt(command, 0);
  if (browsers_.count(id)) return "browser " + std::to_string(id) + " exists already";
  CefRefPtr<CefBrowserImpl> browser =
      new CefBrowserImpl(id, [this](int browser_id, CefRefPtr<CefProcessMessage> message) {
        return SendFromBrowser(browser_id, message);
      });
  browsers_[id] = browser;
  if (handler_) handler_->OnBrowserCreated(browser.get());
  return std::string();
}

std::string RenderProcess::Load(const IpcMessage& command) {
  std::string error;
  CefRefPtr<CefBrowserImpl> browser = FindBrowser(IpcInt(command, 0), &error);
  if (!browser) return error;
  const std::string name = IpcString(command, 1);
  const std::string url = IpcString(command, 2);
  const std::string script = IpcString(command, 3);
  // Only a load creates a sub-frame that does not exist yet; Eval and Focus use FindFrame and fail
  // on an unknown name.
  CefRefPtr<CefFrameImpl> frame =
      name == kMainFrameName ? browser->main_frame() : browser->GetOrCreateSubFrame(name);

  if (handler_) {
    CefRefPtr<CefRequest> request = CefRequest::Create();
    request->SetURL(url);
    // A reload needs both a current document and an equal URL: the first load of a page in a frame
    // is NAVIGATION_OTHER, and loading the same URL again is NAVIGATION_RELOAD.
    const bool reload = frame->context() && frame->GetURL().ToString() == url;
    // Asked before the old context is released. True from the handler cancels the load, which is
    // not a failure, so the result is empty.
    if (handler_->OnBeforeNavigation(browser.get(), frame.get(), request,
                                     reload ? NAVIGATION_RELOAD : NAVIGATION_OTHER, false))
      return std::string();  // cancelled: the old document stays
  }
  CefRefPtr<CefLoadHandler> load_handler = handler_ ? handler_->GetLoadHandler() : nullptr;
  if (load_handler) {
    load_handler->OnLoadingStateChange(browser.get(), true, false, false);
    load_handler->OnLoadStart(browser.get(), frame.get());
  }

  // Done before the URL changes, so OnContextReleased still sees the frame with the URL of the
  // document that is going.
  ReleaseContext(browser, frame);
  frame->set_url(url);
  CefRefPtr<CefV8Context> context = V8CreateContext(browser.get(), frame.get());
  if (!context) return "cannot create a V8 context";
  // Set before the callback and the script, so both find the new context on the frame.
  frame->set_context(context);
  // Comes before the page's script, so that functions the handler installs, such as the message
  // router's, exist when the script starts.
  if (handler_) handler_->OnContextCreated(browser.get(), frame.get(), context);
  if (!script.empty()) {
    V8ExecuteScript(context, script, url, 1);
    V8PumpMessages();
  }

  if (load_handler) {
    // The script came with the command and not from an HTTP response, so the status is always
    // reported as 200.
    load_handler->OnLoadEnd(browser.get(), frame.get(), 200);
    load_handler->OnLoadingStateChange(browser.get(), false, false, false);
  }
  return std::string();
}

std::string RenderProcess::Eval(const IpcMessage& command) {
  std::string error;
  CefRefPtr<CefBrowserImpl> browser = FindBrowser(IpcInt(command, 0), &error);
  if (!browser) return error;
  CefRefPtr<CefFrameImpl> frame = FindFrame(browser, IpcString(command, 1), &error);
  if (!frame) return error;
  // A frame has no context until its first load has succeeded.
  if (!frame->context()) return "the frame has no document; load one first";
  EvalIn(frame->context(), IpcString(command, 2));
  return std::string();
}

std::string RenderProcess::EvalDetached(const IpcMessage& command) {
  // Created at first use and kept until TearDown, so a global variable set by one detached
  // evaluation is there for the next. It belongs to no browser and no frame.
  if (!detached_context_) detached_context_ = V8CreateContext(nullptr, nullptr);
  if (!detached_context_) return "cannot create a V8 context";
  EvalIn(detached_context_, IpcString(command, 0));
  return std::string();
}

std::string RenderProcess::DeliverMessage(const IpcMessage& command) {
  std::string error;
  CefRefPtr<CefBrowserImpl> browser = FindBrowser(IpcInt(command, 0), &error);
  if (!browser) return error;
  const std::string name = IpcString(command, 1);
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  CopyListEntries(IpcList(command, 2), message->GetArgumentList());
  // Without a handler this is false; the answer is posted either way, so the sender learns that
  // nobody took the message.
  const bool handled =
      handler_ && handler_->OnProcessMessageReceived(browser.get(), PID_BROWSER, message);
  IpcMessage answer = MakeIpcMessage(IpcType::kMessageHandled);
  answer.fields->SetString(0, name);
  answer.fields->SetBool(1, handled);
  Post(answer);
  return std::string();
}

std::string RenderProcess::Focus(const IpcMessage& command) {
  std::string error;
  CefRefPtr<CefBrowserImpl> browser = FindBrowser(IpcInt(command, 0), &error);
  if (!browser) return error;
  CefRefPtr<CefFrameImpl> frame = FindFrame(browser, IpcString(command, 1), &error);
  if (!frame) return error;
  // Updated before the callback, so a handler that asks for the focused frame gets the new one.
  browser->set_focused_frame(frame);
  const int node_kind = IpcInt(command, 2);
  CefRefPtr<CefDOMNode> node;
  // A null node tells the handler that no node has the focus; otherwise the node is told only
  // whether it is editable.
  if (node_kind != kFocusNone) node = new CefDOMNodeImpl(node_kind == kFocusEditable);
  if (handler_) handler_->OnFocusedNodeChanged(browser.get(), frame.get(), node);
  return std::string();
}

std::string RenderProcess::CloseBrowser(const IpcMessage& command) {
  std::string error;
  const int id = IpcInt(command, 0);
  CefRefPtr<CefBrowserImpl> browser = FindBrowser(id, &error);
  if (!browser) return error;
  // Contexts go first, while the browser is still open, because a handler may need it in
  // OnContextReleased: the message router sends its cancels through it. Only then come the
  // destroyed callback and Close.
  for (const auto& frame : browser->FramesForClose()) ReleaseContext(browser, frame);
  if (handler_) handler_->OnBrowserDestroyed(browser.get());
  browser->Close();
  browsers_.erase(id);
  return std::string();
}

CefRefPtr<CefBrowserImpl> RenderProcess::FindBrowser(int id, std::string* error) {
  auto found = browsers_.find(id);
  if (found != browsers_.end()) return found->second;
  *error = "no browser " + std::to_string(id);
  return nullptr;
}

CefRefPtr<CefFrameImpl> RenderProcess::FindFrame(CefRefPtr<CefBrowserImpl> browser,
                                                 const std::string& name, std::string* error) {
  if (name == kMainFrameName) return browser->main_frame();
  CefRefPtr<CefFrame> frame = browser->GetFrame(CefString(name));
  // The cast relies on the renderer's browser holding no frames of another class.
  if (frame) return static_cast<CefFrameImpl*>(frame.get());
  *error = "no frame \"" + name + "\" in browser " + std::to_string(browser->GetIdentifier());
  return nullptr;
}

void RenderProcess::ReleaseContext(CefRefPtr<CefBrowserImpl> browser,
                                   CefRefPtr<CefFrameImpl> frame) {
  // Keeps the context alive after the frame drops its own reference below.
  CefRefPtr<CefV8Context> context = frame->context();
  if (!context) return;
  // The handler is told while the context is still usable. The frame then lets go of it before V8
  // releases it, so the frame never hands out a released context.
  if (handler_) handler_->OnContextReleased(browser.get(), frame.get(), context);
  frame->set_context(nullptr);
  V8ReleaseContext(context);
}

void RenderProcess::EvalIn(CefRefPtr<CefV8Context> context, const std::string& code) {
  IpcMessage result = MakeIpcMessage(IpcType::kEvalResult);
  result.fields->SetSize(2);  // both null until known
  CefRefPtr<CefV8Value> value;
  CefRefPtr<CefV8Exception> exception;
  // For the code 1 + 1, field 0 ends up as the text 2 and field 1 stays null. Code that throws
  // leaves field 0 null and puts the message in field 1.
  const bool ok = context->Eval(code, value, exception);
  // Pumped before the value is turned into text, so the JSON shows an object as it stands after
  // the pump.
  V8PumpMessages();
  if (ok) {
    Stringify(context, value, &result);
  } else {
    result.fields->SetString(
        1, exception ? exception->GetMessage() : CefString("the code could not run"));
  }
  Post(result);
}

void RenderProcess::OnUncaughtException(CefRefPtr<CefV8Context> context,
                                        CefRefPtr<CefV8Exception> exception,
                                        CefRefPtr<CefV8StackTrace> stack_trace) {
  // As in a browser's console, an uncaught exception shows as a line.
  if (exception) PostText(IpcType::kConsole, exception->GetMessage().ToString());
  // The console line above does not depend on a handler; this callback needs one, and a context to
  // take the browser and frame from.
  if (handler_ && context) {
    handler_->OnUncaughtException(context->GetBrowser(), context->GetFrame(), context, exception,
                                  stack_trace);
  }
}

bool RenderProcess::SendFromBrowser(int id, CefRefPtr<CefProcessMessage> message) {
  // Uses the layout that DeliverMessage reads in the other direction: browser id, message name,
  // then the argument list.
  IpcMessage ipc = MakeIpcMessage(IpcType::kProcessMessage);
  ipc.fields->SetInt(0, id);
  ipc.fields->SetString(1, message->GetName());
  CefRefPtr<CefListValue> args = CefListValue::Create();
  CopyListEntries(message->GetArgumentList(), args);
  ipc.fields->SetList(2, args);
  return Post(ipc);
}

void RenderProcess::TearDown() {
  // Clears each frame's context as ReleaseContext does, but without going through it, since that
  // would call the handler.
  for (auto& entry : browsers_) {
    for (const auto& frame : entry.second->FramesForClose()) {
      if (CefRefPtr<CefV8Context> context = frame->context()) {
        frame->set_context(nullptr);
        V8ReleaseContext(context);
      }
    }
    entry.second->Close();
  }
  browsers_.clear();
  if (detached_context_) V8ReleaseContext(detached_context_);
  detached_context_ = nullptr;
  handler_ = nullptr;
}

}  // namespace cef_internal
