// The renderer process: carries out the browser process's commands on its
// browsers, frames and V8 contexts, and makes the render-process callbacks
// as CEF does. See libcef/common/ipc_message.h for the commands.
#ifndef CEF_LIBCEF_RENDERER_RENDER_PROCESS_H_
#define CEF_LIBCEF_RENDERER_RENDER_PROCESS_H_

#include <map>
#include <memory>
#include <string>

#include "include/cef_app.h"
#include "libcef/common/ipc_channel.h"
#include "libcef/common/ipc_message.h"
#include "libcef/renderer/browser_impl.h"
#include "libcef/renderer/channel_writer.h"

namespace cef_internal {

class RenderProcess {
 public:
  // |application| may be null or give no render-process handler; the
  // renderer then runs with no callbacks.
  RenderProcess(std::unique_ptr<IpcChannel> channel, CefRefPtr<CefApp> application);
  ~RenderProcess();
  RenderProcess(const RenderProcess&) = delete;
  RenderProcess& operator=(const RenderProcess&) = delete;

  // Serves commands until the browser process closes the channel. Returns
  // the exit code: 0 after a close between commands, 1 when the channel
  // broke or carried something that is not a command.
  int Run(const char* argv0);

 private:
  // Writes to the browser process, after the log lines that wait (see
  // ChannelWriter); safe from any thread. False once the channel is gone.
  bool Post(const IpcMessage& message);
  void PostText(IpcType type, const std::string& text);

  // Carries out one command; a non-empty result is why it failed.
  std::string Dispatch(const IpcMessage& command);
  std::string Init(const IpcMessage& command);
  std::string CreateBrowser(const IpcMessage& command);
  std::string Load(const IpcMessage& command);
  std::string Eval(const IpcMessage& command);
  std::string EvalDetached(const IpcMessage& command);
  std::string DeliverMessage(const IpcMessage& command);
  std::string Focus(const IpcMessage& command);
  std::string CloseBrowser(const IpcMessage& command);

  CefRefPtr<CefBrowserImpl> FindBrowser(int id, std::string* error);
  CefRefPtr<CefFrameImpl> FindFrame(CefRefPtr<CefBrowserImpl> browser, const std::string& name,
                                    std::string* error);
  // Releases the frame's context, telling the handler first.
  void ReleaseContext(CefRefPtr<CefBrowserImpl> browser, CefRefPtr<CefFrameImpl> frame);
  // Evaluates |code| in |context| and reports the result as kEvalResult.
  void EvalIn(CefRefPtr<CefV8Context> context, const std::string& code);
  void OnUncaughtException(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace);
  bool SendFromBrowser(int id, CefRefPtr<CefProcessMessage> message);
  // Releases every context without callbacks, at process end.
  void TearDown();

  std::unique_ptr<IpcChannel> channel_;
  ChannelWriter writer_;
  CefRefPtr<CefApp> application_;
  CefRefPtr<CefRenderProcessHandler> handler_;
  bool initialized_ = false;
  std::map<int, CefRefPtr<CefBrowserImpl>> browsers_;
  CefRefPtr<CefV8Context> detached_context_;
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_RENDER_PROCESS_H_
