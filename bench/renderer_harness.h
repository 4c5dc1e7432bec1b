// A renderer set up in the benchmark process as the helper sets one up: V8,
// the configuration store with the program's log appender, the page bridge,
// and one browser whose main frame holds a page that stands in for the
// testing web application. Process messages and CEF log lines are encoded
// and written to a real IPC channel by the renderer's own ChannelWriter; a
// thread reads the far end and drops what arrives.
//
// Made on first use, entered for the rest of the process; use it from the
// benchmark thread only.
#ifndef BENCH_RENDERER_HARNESS_H_
#define BENCH_RENDERER_HARNESS_H_

#include <memory>
#include <string>

#include "include/cef_process_message.h"
#include "include/cef_v8.h"
#include "libcef/common/ipc_channel.h"
#include "libcef/renderer/browser_impl.h"
#include "libcef/renderer/channel_writer.h"

namespace orv_bench {

class RendererHarness {
 public:
  static RendererHarness& Get();

  // The main frame's context, entered.
  CefRefPtr<CefV8Context> context() { return context_; }
  CefRefPtr<CefBrowser> browser() { return browser_.get(); }
  CefRefPtr<CefFrame> main_frame() { return browser_->main_frame().get(); }

  // What the renderer posts for |message| of browser |browser_id|.
  static cef_internal::IpcMessage ProcessMessageIpc(int browser_id,
                                                    CefRefPtr<CefProcessMessage> message);
  // The frame the renderer writes for |message| of browser |browser_id|.
  static std::string EncodeProcessMessage(int browser_id, CefRefPtr<CefProcessMessage> message);
  // Writes one frame to the channel to the browser process.
  bool SendFrame(const std::string& frame) { return channel_->Send(frame); }
  // Writes the CEF log lines that wait for the renderer's next message, as
  // the renderer does before it waits for the next command.
  void FlushLogLines() { writer_->Flush(); }

  // Empties the program's log appender queue through writeJavascript into
  // a second browser whose frame has no document, so no script runs.
  void DropQueuedLogLines();

  // Runs |code| in the page and returns its completion value; a script that
  // throws ends the process with its message (a broken benchmark must not
  // report figures).
  CefRefPtr<CefV8Value> Eval(const std::string& code);

 private:
  RendererHarness();

  std::unique_ptr<cef_internal::IpcChannel> channel_;
  std::unique_ptr<cef_internal::ChannelWriter> writer_;
  CefRefPtr<cef_internal::CefBrowserImpl> browser_;
  CefRefPtr<CefV8Context> context_;
  CefRefPtr<cef_internal::CefBrowserImpl> drop_browser_;
  CefRefPtr<CefV8Context> drop_context_;
};

}  // namespace orv_bench

#endif  // BENCH_RENDERER_HARNESS_H_
