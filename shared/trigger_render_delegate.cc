#include "shared/trigger_render_delegate.h"

#include "include/cef_process_message.h"
#include "shared/log_proxy_appender.h"
#include "shared/orv_configuration.h"
#include "shared/trigger_handler.h"

namespace custom_delegates {

namespace {

// Renderer to browser process, no arguments: asks for the configuration.
const char kGetConfigurationMessage[] = "GetORVConfiguration";
// Browser process to renderer, [0] the configuration as JSON text.
const char kSetConfigurationMessage[] = "SetORVConfiguration";
// Browser process to renderer, [0] level text, [1] log line.
const char kAddLogAppenderMessage[] = "AddLogAppender";

const char kSecureBrowserMarker[] = "navigator.isSecureBrowser = true;";

class TriggerRenderDelegate : public client::ClientAppRenderer::Delegate {
 public:
  TriggerRenderDelegate() {}

  // client::ClientAppRenderer::Delegate methods.
  void OnWebKitInitialized(CefRefPtr<client::ClientAppRenderer> /*app*/) override {
    ORVConfiguration::get();
    // After a successful registration CEF keeps the handler; otherwise it
    // dies with this reference and the process has no page bridge.
    CefRefPtr<TriggerHandler> handler = new TriggerHandler();
    handler->setup();
  }

  void OnContextCreated(CefRefPtr<client::ClientAppRenderer> /*app*/, CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> /*context*/) override {
    frame->ExecuteJavaScript(kSecureBrowserMarker, frame->GetURL(), 0);
    browser->SendProcessMessage(PID_BROWSER, CefProcessMessage::Create(kGetConfigurationMessage));
  }

  bool OnProcessMessageReceived(CefRefPtr<client::ClientAppRenderer> /*app*/,
                                CefRefPtr<CefBrowser> /*browser*/, CefProcessId /*source_process*/,
                                CefRefPtr<CefProcessMessage> message) override {
    const std::string name = message->GetName().ToString();
    CefRefPtr<CefListValue> arguments = message->GetArgumentList();
    if (name == kAddLogAppenderMessage) {
      if (arguments->GetSize() != 2) return false;
      log4cxx::LogProxyAppender::append(arguments->GetString(0).ToString(),
                                        arguments->GetString(1).ToString());
      return true;
    }
    if (name == kSetConfigurationMessage) {
      if (arguments->GetSize() != 1) return false;
      // Handled whether or not the text could be applied.
      ORVConfiguration::get()->ApplyConfiguration(arguments->GetString(0).ToString());
      return true;
    }
    return false;
  }

 private:
  IMPLEMENT_REFCOUNTING(TriggerRenderDelegate);
};

}  // namespace

void CreateRenderDelegates(client::ClientAppRenderer::DelegateSet& delegates) {
  delegates.insert(new TriggerRenderDelegate);
}

}  // namespace custom_delegates
