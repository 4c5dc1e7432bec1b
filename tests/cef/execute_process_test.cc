// CefExecuteProcess in this process: what each process type asks of the
// application object, and a renderer served over a channel we hold.
#include "include/cef_app.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libcef/common/ipc_channel.h"
#include "libcef/common/ipc_message.h"

namespace {

using cef_internal::IpcChannel;
using cef_internal::IpcMessage;
using cef_internal::IpcType;

// Counts every question CEF asks and every callback it makes.
class CountingApp : public CefApp, public CefRenderProcessHandler {
 public:
  // Goes up once for each Note, so 0 means that no overridden callback was reached.
  int calls = 0;
  // The same calls in the order they came, with the argument added where a test needs it.
  std::vector<std::string> seen;

  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine>) override {
    Note("OnBeforeCommandLineProcessing " + process_type.ToString());
  }
  void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar>) override {
    Note("OnRegisterCustomSchemes");
  }
  CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() override {
    Note("GetResourceBundleHandler");
    return nullptr;
  }
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override {
    Note("GetBrowserProcessHandler");
    return nullptr;
  }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    Note("GetRenderProcessHandler");
    // The application is its own render process handler, so the renderer callbacks land in the
    // same list and their order against the application's callbacks can be checked.
    return this;
  }
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    Note("OnRenderThreadCreated " + extra_info->GetString(0).ToString());
  }
  void OnWebKitInitialized() override { Note("OnWebKitInitialized"); }

 private:
  void Note(const std::string& what) {
    ++calls;
    seen.push_back(what);
  }
  IMPLEMENT_REFCOUNTING(CountingApp);
};

// Builds an argv in the shape main receives. The pointers refer to the strings in args, which is
// taken by value and not changed after the loop, so they stay valid for the whole call.
int Execute(std::vector<std::string> args, CefRefPtr<CountingApp> app) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  // The closing null pointer is not counted in the argument count, which comes from args.
  argv.push_back(nullptr);
  return CefExecuteProcess(CefMainArgs(static_cast<int>(args.size()), argv.data()), app.get(),
                           nullptr);
}

TEST(CefExecuteProcess, BrowserAndNonRendererTypesAskNothing) {
  const struct {
    std::vector<std::string> args;
    // -1 tells the caller that this is the browser process and it should carry on; 0 or more is
    // the exit code of a helper process that has finished. An empty type counts as no type.
    int result;
  } cases[] = {
      {{"helper"}, -1},
      {{"helper", "--type="}, -1},
      {{"helper", "--type=gpu-process"}, 0},
      {{"helper", "--type=utility", "--ipc-fd=0"}, 0},
      {{"helper", "--type=ppapi", "--type=gpu-process"}, 0},
  };
  for (const auto& c : cases) {
    CefRefPtr<CountingApp> app = new CountingApp;
    EXPECT_EQ(Execute(c.args, app), c.result) << c.args.back();
    EXPECT_EQ(app->calls, 0) << c.args.back();
  }
}

TEST(CefExecuteProcess, ARendererServesItsChannelUntilTheBrowserCloses) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  IpcChannel browser_end(fds[0]);
  IpcMessage init = cef_internal::MakeIpcMessage(IpcType::kInit);
  CefRefPtr<CefListValue> extra_info = CefListValue::Create();
  extra_info->SetString(0, "extra");
  init.fields->SetList(0, extra_info);
  std::string frame;
  ASSERT_TRUE(cef_internal::EncodeIpcMessage(init, &frame));
  // Sent before the renderer runs: the socket buffers the frame, so one thread can play both sides
  // in turn.
  ASSERT_TRUE(browser_end.Send(frame));
  // Closes only the sending direction. The renderer sees the end of its input after the one
  // message and returns, while its reply can still be read here.
  shutdown(fds[0], SHUT_WR);  // the browser process is done after this

  CefRefPtr<CountingApp> app = new CountingApp;
  EXPECT_EQ(Execute({"helper", "--type=renderer", "--ipc-fd=" + std::to_string(fds[1])}, app), 0);
  // The order is part of the check: the command line and schemes come before the handler is asked
  // for, and the extra info from the init message arrives before OnWebKitInitialized.
  EXPECT_EQ(app->seen,
            (std::vector<std::string>{"OnBeforeCommandLineProcessing renderer",
                                      "OnRegisterCustomSchemes", "GetRenderProcessHandler",
                                      "OnRenderThreadCreated extra", "OnWebKitInitialized"}));

  // The one command was acknowledged, and nothing else was said.
  IpcMessage reply;
  ASSERT_EQ(browser_end.Receive(&frame, 1000), IpcChannel::ReadStatus::kFrame);
  ASSERT_TRUE(cef_internal::DecodeIpcMessage(frame, &reply));
  EXPECT_EQ(reply.type, IpcType::kCommandDone);
  // Closed, and not merely silent, so the renderer's end of the socket is gone once the call has
  // returned.
  EXPECT_EQ(browser_end.Receive(&frame, 1000), IpcChannel::ReadStatus::kClosed);
}

TEST(CefExecuteProcess, ARendererWhoseChannelCarriesGarbageEndsWithOne) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  IpcChannel browser_end(fds[0]);
  // Goes out as a proper frame whose contents do not decode as a message. The sending side stays
  // open, so the renderer ends because of the contents and not because its input ended.
  ASSERT_TRUE(browser_end.Send("not a message"));
  CefRefPtr<CountingApp> app = new CountingApp;
  EXPECT_EQ(Execute({"helper", "--type=renderer", "--ipc-fd=" + std::to_string(fds[1])}, app), 1);
  // Only the command line callback has run; scheme registration and the handler are not reached
  // when the first message cannot be read.
  EXPECT_EQ(app->seen, std::vector<std::string>{"OnBeforeCommandLineProcessing renderer"});
}

}  // namespace
