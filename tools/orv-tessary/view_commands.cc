// {"do":"view", ...} builds an off-screen view as the browser application
// does: a window, a browser window with its browser, a renderer, then the
// view, put into the window. {"do":"set", ...} changes its surroundings.
#include "stand_in.h"
#include "view_scene.h"

namespace stand_in {
namespace {

// These names appear both in SetRendererFields and in the key lists at the end; a spelling that
// differed between them would let a key pass the check and then be ignored.
const char kBackground[] = "background";
const char kPopupShown[] = "popup_shown";
const char kPopupRequested[] = "popup_requested";

// Serves both commands and changes only what the line names: without "background" the renderer
// keeps its colour.
void SetRendererFields(const Json::Value& command, client::OsrRenderer* renderer) {
  if (command.isMember(kBackground))
    renderer->SetBackgroundColor(ColorOf(command[kBackground], "\"background\""));
  // SetPopupRects takes both rectangles at once, so the current ones are read first and only the
  // named ones replaced. With "popup_shown" alone, the requested rectangle goes back as it was.
  CefRect shown = renderer->popup_rect();
  CefRect requested = renderer->original_popup_rect();
  if (command.isMember(kPopupShown)) shown = IntRectOf(command[kPopupShown], "\"popup_shown\"");
  if (command.isMember(kPopupRequested))
    requested = IntRectOf(command[kPopupRequested], "\"popup_requested\"");
  renderer->SetPopupRects(shown, requested);
}

void PutIntoWindow(ViewScene& scene, const Json::Value& fields) {
  NSRelease(scene.window);
  scene.window = nullptr;
  scene.view->removeFromSuperview();
  // Null is a valid state: the view lives on without a window, held by the scene's own reference.
  if (fields.isNull()) return;
  // If this throws Malformed, the view is in no window and scene.window is already null, so it
  // does not point to the released one.
  scene.window = ViewScene::MakeWindow(fields, scene.view->frame());
  scene.window->contentView()->addSubview(scene.view);
}

void MakeView(const Json::Value& command) {
  NSRect frame = RectOf(Required(command, "frame"), "\"frame\"");
  // An absent "window" becomes an empty object and so gets MakeWindow's defaults, while an
  // explicit null means no window at all.
  Json::Value window_spec =
      command.isMember("window") ? command["window"] : Json::Value(Json::objectValue);
  // MakeWindow tests for an object too, but this test runs before Clear, while the former scene is
  // still whole.
  if (!window_spec.isNull() && !window_spec.isObject())
    throw Malformed("\"window\" must be an object or null");
  bool with_browser = Bool(command, "browser", true);

  ViewScene& scene = ViewScene::Get();
  scene.Clear();
  scene.browser = new cef_internal::CefBrowserHostImpl(1);
  scene.browser->set_observer([](const Json::Value& call) { Emit(call); });
  scene.browser_window.reset(new StandInBrowserWindow());
  // Without a browser, the window is just not told of one. scene.browser exists all the same, so a
  // later "set" with "browser" true can attach it.
  if (with_browser) scene.browser_window->SetBrowser(scene.browser.get());
  scene.renderer.reset(new StandInRenderer(client::OsrRenderer::Settings()));
  SetRendererFields(command, scene.renderer.get());

  // Comes after the browser window and the renderer because the view is given raw pointers to
  // both.
  scene.view = (new BrowserOpenGLView())
                   ->initWithFrame(frame, scene.browser_window.get(), scene.renderer.get());
  if (!scene.view) throw Malformed("the view could not be made");
  PutIntoWindow(scene, window_spec);
}

void SetSurroundings(const Json::Value& command) {
  ViewScene& scene = ViewScene::Get();
  // A view also implies the browser, browser window and renderer used below: MakeView creates them
  // first, and Clear drops them all together.
  scene.RequireView();
  if (command.isMember("browser")) {
    bool exists = Bool(command, "browser", true);
    scene.browser_window->SetBrowser(exists ? scene.browser.get() : nullptr);
  }
  if (command.isMember("focused_frame"))
    scene.browser->set_has_focused_frame(Bool(command, "focused_frame", true));
  if (command.isMember("modifiers"))
    NSEvent::setCurrentModifierFlags(UInt64Of(command["modifiers"], "\"modifiers\""));
  SetRendererFields(command, scene.renderer.get());
  if (command.isMember("window")) PutIntoWindow(scene, command["window"]);
  // Tested after the window change, so one line may give a window and its "scale" together. With
  // {"window":{"scale":1},"scale":2} the window ends at 2; with "window" null and a "scale" the
  // line throws.
  bool needs_window = command.isMember("live_resize") || command.isMember("scale");
  if (needs_window && !scene.window) throw Malformed("the view is in no window");
  if (command.isMember("live_resize"))
    scene.window->setInLiveResize(Bool(command, "live_resize", false));
  if (command.isMember("scale")) {
    double scale = Number(command, "scale", 1);
    if (!(scale > 0)) throw Malformed("\"scale\" must be above 0");
    scene.window->setBackingScaleFactor(scale);
  }
}

ORV_STAND_IN_COMMAND("view",
                     ORV_KEYS("frame", "window.origin", "window.number", "window.scale", "browser",
                              kBackground, kPopupShown, kPopupRequested),
                     MakeView);
// There is no "frame" here: a new window takes its content size from the view's present frame.
ORV_STAND_IN_COMMAND("set",
                     ORV_KEYS("browser", "focused_frame", "modifiers", kBackground, kPopupShown,
                              kPopupRequested, "window.origin", "window.number", "window.scale",
                              "live_resize", "scale"),
                     SetSurroundings);

}  // namespace
}  // namespace stand_in
