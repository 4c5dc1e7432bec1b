// The browser application's side of an update: its application object with
// the main window (content view in full-screen mode, raised above other
// windows, Dock and menu bar hidden, as a locked-down browser runs) and the
// download progress window with its two controls. What the updater does to
// them goes into the transcript.
#include "Source/orv_update_application.h"
#include "stand_in.h"

namespace stand_in {
namespace {

class MainContentView : public NSView {
 public:
  void exitFullScreenModeWithOptions(NSDictionary* options) override {
    NSView::exitFullScreenModeWithOptions(options);
    Emit("main_window", "exitFullScreenModeWithOptions:");
  }
};

class MainWindow : public NSWindow {
 public:
  void setLevel(NSWindowLevel level) override {
    NSWindow::setLevel(level);
    Emit("window_level", Json::Int64(level));
  }
};

class ProgressWindow : public NSWindow {
 public:
  void makeKeyAndOrderFront(NSObject* sender) override {
    NSWindow::makeKeyAndOrderFront(sender);
    Emit("progress_window", "makeKeyAndOrderFront:");
  }
  void orderOut(NSObject* sender) override {
    NSWindow::orderOut(sender);
    Emit("progress_window", "orderOut:");
  }
};

// The bar is set after the amount, so one line shows both.
class ProgressBar : public NSProgressIndicator {
 public:
  explicit ProgressBar(NSTextField* amount) : amount_(amount) {}
  void setDoubleValue(double value) override {
    NSProgressIndicator::setDoubleValue(value);
    Json::Value progress(Json::objectValue);
    progress["amount"] = amount_->stringValue()->string();
    progress["bar"] = value;
    Emit("progress", progress);
  }

 private:
  NSTextField* amount_;
};

class StandInApplication : public NSApplication, public ORVDownloadProgressApplication {
 public:
  StandInApplication() {
    const NSRect frame{{0, 0}, {1024, 768}};
    main_window_ = new MainWindow();
    main_window_->initWithContentRect(frame, NSWindowStyleMaskBorderless, NSBackingStoreBuffered,
                                      false);
    NSView* content = (new MainContentView())->initWithFrame(frame);
    main_window_->setContentView(content);
    content->release();
    content->enterFullScreenModeWithOptions(nullptr);
    main_window_->NSWindow::setLevel(NSScreenSaverWindowLevel);
    NSApplication::setPresentationOptions(NSApplicationPresentationHideDock |
                                          NSApplicationPresentationHideMenuBar);
    progress_window_ = new ProgressWindow();
    progress_window_->initWithContentRect(NSRect{{0, 0}, {400, 120}}, NSWindowStyleMaskTitled,
                                          NSBackingStoreBuffered, false);
    amount_ = new NSTextField();
    bar_ = new ProgressBar(amount_);
    bar_->setMaxValue(1);
  }

  NSWindow* mainWindow() const override { return main_window_; }
  void setPresentationOptions(NSApplicationPresentationOptions options) override {
    NSApplication::setPresentationOptions(options);
    Emit("presentation_options", Json::UInt64(options));
  }
  NSWindow* downloadProgressWindow() const override { return progress_window_; }
  NSTextField* downloadProgressAmount() const override { return amount_; }
  NSProgressIndicator* downloadProgressBar() const override { return bar_; }

 private:
  NSWindow* main_window_;
  NSWindow* progress_window_;
  NSTextField* amount_;
  NSProgressIndicator* bar_;
};

// Lives as long as the process, as the application object does.
const bool installed = (NSApplication::setSharedApplication(new StandInApplication()), true);

}  // namespace
}  // namespace stand_in
