// The browser application's root window around a RootWindowDelegate, and
// the commands that drive it as AppKit and the browser application do:
//
// {"do":"root_window","browser":B,"browser_window":B,"closing":B,
//  "miniaturized":B,"browser_destroyed":B,"main_frame":B} makes a window, a
//   root window and its delegate (initWithWindow:andRootWindow:); every field
//   is true unless given, but "closing", "miniaturized" and
//   "browser_destroyed", which are false.
// {"do":"set_root", ...} changes the same fields of the latest root window.
// {"do":"delegate","method":SEL,"args":[...]} calls the delegate's method by
//   selector, a window-delegate method through the window's delegate as
//   AppKit does; {"result":V} follows.
// {"do":"notify","name":N} posts N on the default notification centre.
//
// Transcript: the browser's calls ({"browser":OP}, {"frame":"LoadURL",...},
// {"host":"CloseBrowser",...}), the browser window's ({"browser_window":...}),
// {"root_window":"cleanup","window":W,"window_destroyed":B} when cleanup:
// has changed the root window, {"root_window_delegate":"destroyed"} when
// the root window's keeper hears of its end, and
// {"released":"RootWindowDelegate"} when the delegate's life ends.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Source/root_window_delegate.h"
#include "stand_in.h"
#include "tools/recording-browser/browser_host_impl.h"
#include "view_scene.h"

namespace stand_in {
namespace {

// A browser whose page may lack a main frame.
class StandInBrowser : public cef_internal::CefBrowserHostImpl {
 public:
  StandInBrowser() : CefBrowserHostImpl(1) {
    set_observer([](const Json::Value& call) { Emit(call); });
  }
  void set_has_main_frame(bool has) { has_main_frame_ = has; }
  CefRefPtr<CefFrame> GetMainFrame() override {
    return has_main_frame_ ? CefBrowserHostImpl::GetMainFrame() : nullptr;
  }

 private:
  bool has_main_frame_ = true;
};

// The browser application's keeper of root windows.
class Keeper : public client::RootWindowMac::Delegate {
 public:
  void OnRootWindowDestroyed(client::RootWindowMac*) override {
    Emit("root_window_delegate", "destroyed");
  }
};

class StandInRootWindow : public client::RootWindowMac {
 public:
  StandInRootWindow(NSWindow* window, Keeper* keeper) : window_(window), keeper_(keeper) {
    browser_window_->SetBrowser(browser_.get());
  }
  ~StandInRootWindow() override = default;

  CefRefPtr<CefBrowser> GetBrowser() const override {
    return has_browser_window_ ? browser_window_->GetBrowser() : nullptr;
  }
  client::BrowserWindow* browser_window() const override {
    return has_browser_window_ ? browser_window_.get() : nullptr;
  }
  NSWindow* window() const override { return window_; }
  void ClearWindow() override { window_ = nullptr; }
  void SetWindowDestroyed() override {
    window_destroyed_ = true;
    Json::Value line(Json::objectValue);
    line["root_window"] = "cleanup";
    line["window"] =
        window_ ? Json::Value(static_cast<Json::Int64>(window_->windowNumber())) : Json::Value();
    line["window_destroyed"] = window_destroyed_;
    Emit(line);
  }
  bool IsBrowserDestroyed() const override { return browser_destroyed_; }
  Delegate* delegate() const override { return keeper_; }

  // The scenario's fields.
  void Set(const Json::Value& command) {
    if (command.isMember("browser"))
      browser_window_->SetBrowser(Bool(command, "browser", true) ? browser_.get() : nullptr);
    has_browser_window_ = Bool(command, "browser_window", has_browser_window_);
    if (command.isMember("closing")) browser_window_->SetClosing(Bool(command, "closing", false));
    browser_destroyed_ = Bool(command, "browser_destroyed", browser_destroyed_);
    if (command.isMember("main_frame"))
      browser_->set_has_main_frame(Bool(command, "main_frame", true));
    if (command.isMember("miniaturized")) {
      if (!window_) throw Malformed("the root window has no window any more");
      window_->setMiniaturized(Bool(command, "miniaturized", false));
    }
  }

 private:
  NSWindow* window_;  // one reference, given up by the delegate when the window closes
  Keeper* keeper_;
  CefRefPtr<StandInBrowser> browser_ = new StandInBrowser();
  std::unique_ptr<StandInBrowserWindow> browser_window_{new StandInBrowserWindow()};
  bool has_browser_window_ = true;
  bool window_destroyed_ = false;
  bool browser_destroyed_ = false;
};

struct RootScene;
RootScene& Scene();

// The delegate, as the system builds it; its end shows in the transcript.
class WatchedRootWindowDelegate : public RootWindowDelegate {
 protected:
  void dealloc() override;
};

struct RootScene {
  Keeper keeper;
  // Every root window made lives as long as the program: a delegate that
  // has not been cleaned up still points at its root window.
  std::vector<std::unique_ptr<StandInRootWindow>> root_windows;
  StandInRootWindow* root_window = nullptr;       // the latest
  WatchedRootWindowDelegate* delegate = nullptr;  // null once released
  bool window_closed = false;

  StandInRootWindow& RequireRootWindow() {
    if (!root_window) throw Malformed("no root window yet: {\"do\":\"root_window\"} makes one");
    return *root_window;
  }
  RootWindowDelegate* RequireDelegate() {
    RequireRootWindow();
    if (!delegate) throw Malformed("the root window's delegate has been released");
    return delegate;
  }
};

RootScene& Scene() {
  static RootScene* scene = new RootScene();
  return *scene;
}

void WatchedRootWindowDelegate::dealloc() {
  if (Scene().delegate == this) Scene().delegate = nullptr;
  Emit("released", "RootWindowDelegate");
  RootWindowDelegate::dealloc();
}

void MakeRootWindow(const Json::Value& command) {
  RootScene& scene = Scene();
  NSWindow* window =
      (new NSWindow())
          ->initWithContentRect(NSMakeRect(0, 0, 800, 600),
                                NSWindowStyleMaskTitled | NSWindowStyleMaskClosable |
                                    NSWindowStyleMaskMiniaturizable | NSWindowStyleMaskResizable,
                                NSBackingStoreBuffered, false);
  window->setWindowNumber(static_cast<NSInteger>(scene.root_windows.size()) + 1);
  scene.root_windows.emplace_back(new StandInRootWindow(window, &scene.keeper));
  scene.root_window = scene.root_windows.back().get();
  scene.root_window->Set(command);
  auto* delegate = new WatchedRootWindowDelegate();
  delegate->initWithWindow(window, scene.root_window);
  scene.delegate = delegate;
  scene.window_closed = false;
}

const Json::Value& Arg(const Json::Value& args, Json::ArrayIndex index) {
  if (!args.isArray() || index >= args.size()) throw Malformed("too few \"args\"");
  return args[index];
}

NSWindow* Window() {
  NSWindow* window = Scene().RequireRootWindow().window();
  if (!window) throw Malformed("the root window has no window any more");
  return window;
}

NSNotification* WindowNotification(const char* name) {
  return NSNotification::notificationWithName(name, Window());
}

// AppKit sends window-delegate messages to whatever the window's delegate is.
NSWindowDelegate* WindowDelegate() {
  NSWindowDelegate* delegate = dynamic_cast<NSWindowDelegate*>(Window()->delegate());
  if (!delegate) throw Malformed("the window has no window delegate");
  return delegate;
}

using Method = std::function<Json::Value(RootWindowDelegate*, const Json::Value& args)>;

// A navigation control's action; the sender plays no part.
Method Action(void (RootWindowDelegate::*action)(NSObject*)) {
  return [action](RootWindowDelegate* delegate, const Json::Value&) {
    (delegate->*action)(nullptr);
    return Json::Value();
  };
}

Method WindowEvent(void (NSWindowDelegate::*method)(NSNotification*), const char* name) {
  return [method, name](RootWindowDelegate*, const Json::Value&) {
    (WindowDelegate()->*method)(WindowNotification(name));
    return Json::Value();
  };
}

Method ApplicationEvent(void (RootWindowDelegate::*method)(NSNotification*), const char* name) {
  return [method, name](RootWindowDelegate* delegate, const Json::Value&) {
    (delegate->*method)(NSNotification::notificationWithName(name, NSApp()));
    return Json::Value();
  };
}

Json::Value TakeURLStringValue(RootWindowDelegate* delegate, const Json::Value& args) {
  const Json::Value& text = Arg(args, 0);
  if (!text.isString()) throw Malformed("the address must be a string");
  // The window's address field.
  NSControl* field = static_cast<NSControl*>((new NSControl())->initWithFrame(NSZeroRect));
  field->setStringValue(NSStr(text.asString()));
  delegate->takeURLStringValueFrom(field);
  field->release();
  return Json::Value();
}

Json::Value ShouldClose(RootWindowDelegate*, const Json::Value&) {
  // AppKit asks a window that is still open only, and closes it on true.
  if (Scene().window_closed) throw Malformed("the window has closed already");
  NSWindow* window = Window();
  const bool close = WindowDelegate()->windowShouldClose(window);
  if (close) {
    Scene().window_closed = true;
    window->close();
  }
  return close;
}

Json::Value SetForceClose(RootWindowDelegate* delegate, const Json::Value& args) {
  const Json::Value& flag = Arg(args, 0);
  if (!flag.isBool()) throw Malformed("setForce_close: takes true or false");
  delegate->setForce_close(flag.asBool());
  return Json::Value();
}

const std::map<std::string, Method>& Methods() {
  static const std::map<std::string, Method> methods = {
      {"goBack:", Action(&RootWindowDelegate::goBack)},
      {"goForward:", Action(&RootWindowDelegate::goForward)},
      {"reload:", Action(&RootWindowDelegate::reload)},
      {"stopLoading:", Action(&RootWindowDelegate::stopLoading)},
      {"takeURLStringValueFrom:", TakeURLStringValue},
      {"windowDidBecomeKey:",
       WindowEvent(&NSWindowDelegate::windowDidBecomeKey, "NSWindowDidBecomeKeyNotification")},
      {"windowDidResignKey:",
       WindowEvent(&NSWindowDelegate::windowDidResignKey, "NSWindowDidResignKeyNotification")},
      {"windowDidMiniaturize:",
       WindowEvent(&NSWindowDelegate::windowDidMiniaturize, "NSWindowDidMiniaturizeNotification")},
      {"windowDidDeminiaturize:", WindowEvent(&NSWindowDelegate::windowDidDeminiaturize,
                                              "NSWindowDidDeminiaturizeNotification")},
      {"applicationDidHide:",
       ApplicationEvent(&RootWindowDelegate::applicationDidHide, NSApplicationDidHideNotification)},
      {"applicationDidUnhide:", ApplicationEvent(&RootWindowDelegate::applicationDidUnhide,
                                                 NSApplicationDidUnhideNotification)},
      {"windowShouldClose:", ShouldClose},
      {"cleanup:",
       [](RootWindowDelegate* delegate, const Json::Value&) {
         delegate->cleanup(Window());
         return Json::Value();
       }},
      {"root_window",
       [](RootWindowDelegate* delegate, const Json::Value&) {
         return Json::Value(delegate->root_window() == Scene().root_window);
       }},
      {"force_close", [](RootWindowDelegate* delegate,
                         const Json::Value&) { return Json::Value(delegate->force_close()); }},
      {"setForce_close:", SetForceClose},
  };
  return methods;
}

// What "root_window" and "set_root" set (StandInRootWindow::Set).
const scenario_lines::Keys kRootWindowKeys = {
    "browser", "browser_window", "closing", "browser_destroyed", "main_frame", "miniaturized"};

ORV_STAND_IN_COMMAND("root_window", kRootWindowKeys, MakeRootWindow);

ORV_STAND_IN_COMMAND("set_root", kRootWindowKeys,
                     [](const Json::Value& command) { Scene().RequireRootWindow().Set(command); });

ORV_STAND_IN_COMMAND("delegate", ORV_KEYS("method", "args"), [](const Json::Value& command) {
  const std::string selector = Text(command, "method", "");
  auto found = Methods().find(selector);
  if (found == Methods().end()) throw Malformed("the delegate has no method \"" + selector + "\"");
  const Json::Value args =
      command.isMember("args") ? command["args"] : Json::Value(Json::arrayValue);
  if (!args.isArray()) throw Malformed("\"args\" must be an array");
  Emit("result", found->second(Scene().RequireDelegate(), args));
});

ORV_STAND_IN_COMMAND("notify", ORV_KEYS("name"), [](const Json::Value& command) {
  const std::string name = Text(command, "name", "");
  if (name.empty()) throw Malformed("\"notify\" needs a \"name\"");
  NSNotificationCenter::defaultCenter()->postNotificationName(name, NSApp());
});

}  // namespace
}  // namespace stand_in
