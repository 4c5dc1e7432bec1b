// A browser with one main frame, standing in for a renderer's browser in
// in-process tests: it records the process messages sent through it and the
// scripts run in its main frame, and can run those scripts in a real V8
// context.
#ifndef TESTS_SUPPORT_FAKE_BROWSER_H_
#define TESTS_SUPPORT_FAKE_BROWSER_H_

#include <functional>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_v8.h"
#include "libcef/renderer/v8_runtime.h"

namespace orv_test {

class FakeBrowser;

class FakeFrame : public CefFrame {
 public:
  explicit FakeFrame(FakeBrowser* browser) : browser_(browser) {}

  std::vector<std::string> scripts;  // every script run, in order
  CefRefPtr<CefV8Context> run_in;    // when set, scripts also run there

  bool IsValid() override { return true; }
  void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                         int start_line) override {
    scripts.push_back(code.ToString());
    if (run_in) {
      cef_internal::V8ExecuteScript(run_in, code.ToString(), script_url.ToString(), start_line);
    }
  }
  bool IsMain() override { return true; }
  bool IsFocused() override { return true; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return 1; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return "https://page.example/"; }
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override { return run_in; }

 private:
  FakeBrowser* browser_;  // owns this frame
  IMPLEMENT_REFCOUNTING(FakeFrame);
};

class FakeBrowser : public CefBrowser {
 public:
  struct Sent {
    cef_process_id_t target;
    CefRefPtr<CefProcessMessage> message;
  };

  FakeBrowser() : main_frame_(new FakeFrame(this)) {}

  std::vector<Sent> sent;         // every message, in order
  std::function<void()> on_send;  // runs inside each SendProcessMessage

  CefRefPtr<FakeFrame> main_frame() { return main_frame_; }

  // "name(arg0|arg1)" for each message sent, in order; string arguments only.
  std::vector<std::string> SentTexts() const {
    std::vector<std::string> texts;
    for (const auto& s : sent) {
      auto args = s.message->GetArgumentList();
      std::string text = s.message->GetName().ToString() + "(";
      for (size_t i = 0; i < args->GetSize(); ++i) {
        text += (i ? "|" : "") + args->GetString(i).ToString();
      }
      texts.push_back(text + ")");
    }
    return texts;
  }

  int GetIdentifier() override { return 1; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == this; }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return main_frame_.get(); }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return main_frame_.get(); }
  CefRefPtr<CefFrame> GetFrame(int64 /*identifier*/) override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(const CefString& /*name*/) override { return nullptr; }
  size_t GetFrameCount() override { return 1; }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override { identifiers = {1}; }
  void GetFrameNames(std::vector<CefString>& names) override { names = {""}; }
  bool SendProcessMessage(cef_process_id_t target, CefRefPtr<CefProcessMessage> message) override {
    sent.push_back({target, message});
    if (on_send) on_send();
    return true;
  }

 private:
  CefRefPtr<FakeFrame> main_frame_;
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

inline CefRefPtr<CefBrowser> FakeFrame::GetBrowser() { return browser_; }

}  // namespace orv_test

#endif  // TESTS_SUPPORT_FAKE_BROWSER_H_
