// A browser with one main frame that records what the code under test sends
// and runs, for in-process tests of the bridge's native side.
#ifndef TESTS_BRIDGE_FAKE_BROWSER_H_
#define TESTS_BRIDGE_FAKE_BROWSER_H_

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"

namespace orv_test {

class FakeBrowser;

// Keeps each script as text instead of running it, so a test can compare strings.
class FakeFrame : public CefFrame {
 public:
  explicit FakeFrame(FakeBrowser* browser) : browser_(browser) {}

  std::vector<std::string> scripts;  // every script run, in order

  bool IsValid() override { return true; }
  void ExecuteJavaScript(const CefString& code, const CefString& /*url*/,
                         int /*start_line*/) override {
    scripts.push_back(code.ToString());
  }
  bool IsMain() override { return true; }
  bool IsFocused() override { return true; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return 1; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return "http://fake/"; }
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }

 private:
  // Raw because a counted pointer would form a cycle with main_frame_, and neither object would
  // ever be freed. GetBrowser must therefore not be called once the browser is gone, even if a
  // test still holds the frame.
  FakeBrowser* browser_;  // owns this frame
  IMPLEMENT_REFCOUNTING(FakeFrame);
};

class FakeBrowser : public CefBrowser {
 public:
  // The frame stores just a raw `this`. A temporary CefRefPtr to it here would raise the count
  // from 0 to 1 and back, deleting the browser inside its own constructor.
  FakeBrowser() : main_frame_(new FakeFrame(this)) {}

  std::vector<CefRefPtr<CefProcessMessage>> sent;  // every message, in order

  CefRefPtr<FakeFrame> main_frame() { return main_frame_; }

  int GetIdentifier() override { return 1; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == this; }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return main_frame_.get(); }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return main_frame_.get(); }
  // Both lookups answer null, even for identifier 1, which the frame reports as its own; code
  // under test reaches the frame through GetMainFrame or GetFocusedFrame.
  CefRefPtr<CefFrame> GetFrame(int64 /*identifier*/) override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(const CefString& /*name*/) override {
    return nullptr;
  }
  size_t GetFrameCount() override { return 1; }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override {
    identifiers = {1};
  }
  void GetFrameNames(std::vector<CefString>& names) override { names = {""}; }
  // Delivers nothing and ignores the target process; `sent` keeps a reference to the message for
  // the test to read.
  bool SendProcessMessage(cef_process_id_t /*target*/,
                          CefRefPtr<CefProcessMessage> message) override {
    sent.push_back(message);
    return true;
  }

 private:
  CefRefPtr<FakeFrame> main_frame_;
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

// Defined after FakeBrowser because turning the raw pointer into a counted CefBrowser pointer
// needs the complete class.
inline CefRefPtr<CefBrowser> FakeFrame::GetBrowser() { return browser_; }

}  // namespace orv_test

#endif  // TESTS_BRIDGE_FAKE_BROWSER_H_
