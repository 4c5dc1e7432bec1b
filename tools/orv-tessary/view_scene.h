// What the view commands share: the scene the browser application would
// build around an off-screen view (a window, a browser window with its
// recording browser, a renderer, the view), the readers of the scenario's
// points, rectangles, colours and events, and the table of view selectors
// that "call" knows (files of their own may add selectors).
#ifndef TOOLS_ORV_TESSARY_VIEW_SCENE_H_
#define TOOLS_ORV_TESSARY_VIEW_SCENE_H_

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "AppKit/AppKit.h"
#include "cefclient/browser/browser_opengl_view.h"
#include "cefclient/browser/browser_window.h"
#include "cefclient/browser/osr_renderer.h"
#include "stand_in.h"
#include "tools/recording-browser/browser_host_impl.h"

namespace stand_in {

// The browser application's browser window: it holds the browser while the
// browser exists; showing, hiding and focusing show in the transcript
// ({"browser_window":"Show"|"Hide"}, {"browser_window":"SetFocus","focus":B}).
class StandInBrowserWindow : public client::BrowserWindow {
 public:
  void SetBrowser(CefRefPtr<CefBrowser> browser) { browser_ = browser; }
  void SetClosing(bool closing) { is_closing_ = closing; }
  void Show() override;
  void Hide() override;
  void SetFocus(bool focus) override;
};

// The browser application's renderer, whose rotation steps show in the
// transcript.
class StandInRenderer : public client::OsrRenderer {
 public:
  using client::OsrRenderer::OsrRenderer;
  void SetSpin(float spinX, float spinY) override;
  void IncrementSpin(float spinDX, float spinDY) override;
};

struct ViewScene {
  NSWindow* window = nullptr;  // retained; nil for none
  std::unique_ptr<StandInBrowserWindow> browser_window;
  CefRefPtr<cef_internal::CefBrowserHostImpl> browser;  // the browser, shown or not
  std::unique_ptr<StandInRenderer> renderer;
  BrowserOpenGLView* view = nullptr;  // retained

  // The scene; empty until a "view" command fills it.
  static ViewScene& Get();
  // The view; throws Malformed when no "view" command has made one.
  BrowserOpenGLView* RequireView() const;
  // Makes a window from {"scale","origin","number"} of `fields` for `content`.
  static NSWindow* MakeWindow(const Json::Value& fields, NSRect content);
  // Detaches and releases the view, then lets go of what it pointed to.
  void Clear();
};

// Readers that throw Malformed naming `what` when the value has the wrong form.
NSPoint PointOf(const Json::Value& value, const char* what);
NSRect RectOf(const Json::Value& value, const char* what);
CefRect IntRectOf(const Json::Value& value, const char* what);
int IntOf(const Json::Value& value, const char* what);
uint64_t UInt64Of(const Json::Value& value, const char* what);
cef_color_t ColorOf(const Json::Value& value, const char* what);
// The keys of an event's fields, and |more|.
scenario_lines::Keys EventKeys(const scenario_lines::Keys& more);
// An autoreleased NSEvent of the "event" command's fields, in `scene`'s window.
NSEvent* EventOf(const Json::Value& fields, const ViewScene& scene);

Json::Value PointJson(NSPoint point);
Json::Value RectJson(NSRect rect);

// "call": a selector runs on the view with the call's "args" and answers
// the {"result":V} value (null for none).
using ViewSelector = std::function<Json::Value(BrowserOpenGLView* view, const Json::Value& args)>;
bool RegisterViewSelector(const std::string& selector, ViewSelector run);
const ViewSelector* FindViewSelector(const std::string& selector);

#define ORV_VIEW_SELECTOR(selector, run)                                  \
  static const bool ORV_STAND_IN_CONCAT(selector_registered_, __LINE__) = \
      ::stand_in::RegisterViewSelector(selector, run)

}  // namespace stand_in

#endif  // TOOLS_ORV_TESSARY_VIEW_SCENE_H_
