// A renderer program for tests of the CEF layer's process model: it writes
// every render-process callback it gets to the CEF log (which the host puts
// in its transcript), and answers the process message "echo" with the
// arguments it received and their types. Loads of URLs containing "cancel"
// are cancelled. When WebKit starts it registers an extension that defines
// `fromExtension`, so that tests see which contexts include it.

#include <string>

#include "include/base/cef_logging.h"
#include "include/cef_app.h"
#include "include/cef_v8.h"

namespace {

std::string FrameText(CefRefPtr<CefFrame> frame) {
  if (!frame) return "no-frame";
  return frame->IsMain() ? "main" : frame->GetName().ToString();
}

const char* TypeName(cef_value_type_t type) {
  switch (type) {
    case VTYPE_NULL:
      return "null";
    case VTYPE_BOOL:
      return "bool";
    case VTYPE_INT:
      return "int";
    case VTYPE_DOUBLE:
      return "double";
    case VTYPE_STRING:
      return "string";
    case VTYPE_LIST:
      return "list";
    default:
      return "other";
  }
}

// The entry types of |list|, nested lists as lists of their types.
CefRefPtr<CefListValue> Types(CefRefPtr<CefListValue> list) {
  CefRefPtr<CefListValue> types = CefListValue::Create();
  for (size_t i = 0; i < list->GetSize(); ++i) {
    if (list->GetType(i) == VTYPE_LIST)
      types->SetList(i, Types(list->GetList(i)));
    else
      types->SetString(i, TypeName(list->GetType(i)));
  }
  return types;
}

class RecordingApp : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    LOG(INFO) << "OnRenderThreadCreated extra_info=" << extra_info->GetSize();
  }
  void OnWebKitInitialized() override {
    LOG(INFO) << "OnWebKitInitialized";
    CefRegisterExtension("v8/recording", "var fromExtension = 'here';", nullptr);
  }
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override {
    LOG(INFO) << "OnBrowserCreated " << browser->GetIdentifier();
  }
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override {
    LOG(INFO) << "OnBrowserDestroyed " << browser->GetIdentifier();
  }
  bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request, NavigationType type,
                          bool is_redirect) override {
    const std::string url = request->GetURL().ToString();
    LOG(INFO) << "OnBeforeNavigation " << browser->GetIdentifier() << " " << FrameText(frame) << " "
              << url << " type=" << type << " redirect=" << is_redirect;
    return url.find("cancel") != std::string::npos;
  }
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    // The frame shows the new document, and its context is this one; the
    // extension has run in it and the page's own script has not yet.
    CefRefPtr<CefV8Value> seen;
    CefRefPtr<CefV8Exception> exception;
    context->Eval("typeof fromExtension + '/' + typeof page", seen, exception);
    LOG(INFO) << "OnContextCreated " << browser->GetIdentifier() << " " << FrameText(frame) << " "
              << frame->GetURL().ToString() << " current=" << frame->GetV8Context()->IsSame(context)
              << " same_browser=" << context->GetBrowser()->IsSame(browser)
              << " seen=" << (seen ? seen->GetStringValue().ToString() : "?");
  }
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    LOG(INFO) << "OnContextReleased " << browser->GetIdentifier() << " " << FrameText(frame) << " "
              << frame->GetURL().ToString() << " valid=" << context->IsValid();
  }
  void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context>, CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace>) override {
    LOG(INFO) << "OnUncaughtException " << browser->GetIdentifier() << " " << FrameText(frame)
              << " " << exception->GetMessage().ToString()
              << " line=" << exception->GetLineNumber();
  }
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override {
    LOG(INFO) << "OnFocusedNodeChanged " << browser->GetIdentifier() << " " << FrameText(frame)
              << " "
              << (!node                ? "none"
                  : node->IsEditable() ? "editable"
                                       : "plain")
              << " focused=" << frame->IsFocused();
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override {
    if (message->GetName().ToString() != "echo" || source != PID_BROWSER) return false;
    CefRefPtr<CefProcessMessage> echo = CefProcessMessage::Create("echo");
    echo->GetArgumentList()->SetList(0, message->GetArgumentList()->Copy());
    echo->GetArgumentList()->SetList(1, Types(message->GetArgumentList()));
    browser->SendProcessMessage(PID_BROWSER, echo);
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(RecordingApp);
};

}  // namespace

int main(int argc, char* argv[]) {
  CefMainArgs main_args(argc, argv);
  CefRefPtr<CefApp> app(new RecordingApp);
  return CefExecuteProcess(main_args, app, nullptr);
}
