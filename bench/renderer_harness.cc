/*
 * Builds, once per process, the renderer side that benchmarks drive, and gives them ways to run
 * page script and encode messages. The constructor works in dependency order: channel, drain
 * thread and writer first, then logging, V8 and the bridge, then the page's browser and context,
 * and last a second context that takes queued log lines. Messages from the page's browser go
 * through ProcessMessageIpc to the writer and down the channel, where the drain thread discards
 * them. Setup failures and page scripts that throw end the process with status 1.
 */
#include "bench/renderer_harness.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "libcef/common/ipc_message.h"
#include "libcef/common/logging_internal.h"
#include "libcef/renderer/v8_runtime.h"
#include "shared/log_proxy_appender.h"
#include "shared/orv_configuration.h"
#include "shared/trigger_handler.h"

namespace orv_bench {

namespace {

const int kBrowserId = 1;

// The testing web application's side of the bridge, reduced to what the
// native code calls: a receiver that counts events, and App.attributes,
// which lets queued log lines into the page.
const char kPage[] =
    "var ORV = { eventBridge: { receiver: {"
    "  received: 0, handler: null,"
    "  register: function(f) { this.handler = f; },"
    "  emit: function() { this.received++; } } } };"
    "var App = { attributes: {} };"
    "ORV_native.initialize();";

// Reads frames from the browser process's end until the channel closes.
void Drain(int fd) {
  cef_internal::IpcChannel far_end(fd);
  std::string frame;
  while (far_end.Receive(&frame, -1) == cef_internal::IpcChannel::ReadStatus::kFrame) {
  }
}

}  // namespace

// The static local runs the constructor on the first call only, so nothing the constructor calls
// may come back through here.
RendererHarness& RendererHarness::Get() {
  // Never destroyed: V8 and the drain thread live as long as the process.
  static RendererHarness* harness = new RendererHarness;
  return *harness;
}

RendererHarness::RendererHarness() {
  int far_fd = -1;
  channel_ = cef_internal::IpcChannel::CreatePair(&far_fd);
  if (!channel_) {
    std::fprintf(stderr, "bench: no IPC channel\n");
    std::exit(1);
  }
  // Reading starts before anything is written, so frames do not pile up unread. The thread is
  // detached and ends only when Receive returns something other than a frame.
  std::thread(Drain, far_fd).detach();
  writer_ = std::make_unique<cef_internal::ChannelWriter>(channel_.get());

  // The renderer's log lines: to a file (here one that keeps nothing) and,
  // as kLog messages, to the browser process.
  const char* const log_args[] = {"bench", "--log-file=/dev/null"};
  cef_internal::InitLoggingFromCommandLine(2, log_args);
  // The sink captures this and uses writer_, so the writer has to exist before the sink is set.
  cef_internal::SetLogSink([this](int severity, const char*, int, const std::string& message) {
    writer_->PostLogLine(std::to_string(severity), message);
  });

  cef_internal::V8Initialize("/proc/self/exe");
  ORVConfiguration::get();
  CefRefPtr<TriggerHandler> bridge = new TriggerHandler;
  bridge->setup();

  browser_ = new cef_internal::CefBrowserImpl(
      kBrowserId, [this](int id, CefRefPtr<CefProcessMessage> message) {
        return writer_->Post(ProcessMessageIpc(id, message));
      });
  CefRefPtr<cef_internal::CefFrameImpl> frame = browser_->main_frame();
  frame->set_url("https://app.example/");
  context_ = cef_internal::V8CreateContext(browser_.get(), frame.get());
  // No Exit matches this Enter, so callers can run page functions without entering the context
  // themselves.
  if (!context_ || !context_->Enter()) {
    std::fprintf(stderr, "bench: no V8 context\n");
    std::exit(1);
  }
  frame->set_context(context_);
  Eval(kPage);

  // This browser gets id 2, and its callback reports success without posting, so its messages
  // never reach the channel.
  drop_browser_ = new cef_internal::CefBrowserImpl(
      kBrowserId + 1, [](int, CefRefPtr<CefProcessMessage>) { return true; });
  drop_context_ =
      cef_internal::V8CreateContext(drop_browser_.get(), drop_browser_->main_frame().get());
  CefRefPtr<CefV8Value> unused;
  CefRefPtr<CefV8Exception> exception;
  // Calls the context directly because the member Eval always runs in context_, the page's own.
  if (!drop_context_ || !drop_context_->Eval("var App = { attributes: {} };", unused, exception)) {
    std::fprintf(stderr, "bench: no second V8 context\n");
    std::exit(1);
  }
}

void RendererHarness::DropQueuedLogLines() {
  log4cxx::LogProxyAppender::writeJavascript(drop_context_);
}

cef_internal::IpcMessage RendererHarness::ProcessMessageIpc(int browser_id,
                                                            CefRefPtr<CefProcessMessage> message) {
  cef_internal::IpcMessage ipc =
      cef_internal::MakeIpcMessage(cef_internal::IpcType::kProcessMessage);
  ipc.fields->SetInt(0, browser_id);
  ipc.fields->SetString(1, message->GetName());
  CefRefPtr<CefListValue> args = CefListValue::Create();
  // The arguments go into a list of their own, leaving the message's list with the message. Field
  // 0 holds the browser id, 1 the name and 2 this list.
  cef_internal::CopyListEntries(message->GetArgumentList(), args);
  ipc.fields->SetList(2, args);
  return ipc;
}

std::string RendererHarness::EncodeProcessMessage(int browser_id,
                                                  CefRefPtr<CefProcessMessage> message) {
  std::string frame;
  cef_internal::EncodeIpcMessage(ProcessMessageIpc(browser_id, message), &frame);
  return frame;
}

// Needs context_, so the constructor may call it only once that is set. A failure without an
// exception object prints "?" as its message.
CefRefPtr<CefV8Value> RendererHarness::Eval(const std::string& code) {
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  if (!context_->Eval(code, result, exception)) {
    std::fprintf(stderr, "bench: page script failed: %s\n",
                 exception ? exception->GetMessage().ToString().c_str() : "?");
    std::exit(1);
  }
  return result;
}

}  // namespace orv_bench
