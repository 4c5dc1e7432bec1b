/*
 * Keeps the one scene that the view commands act on, and converts between JSON and the geometry,
 * colour and event types they use. Clear takes the scene down with the view first, and RequireView
 * stops a command that needs a view when there is none. The converters throw Malformed for a wrong
 * shape, type or range before a value is narrowed. The browser window and renderer classes report
 * calls made on them through Emit, and a separate table maps selector names to what runs them.
 */
#include "view_scene.h"

#include <climits>
#include <cmath>
#include <map>

#include "stand_in.h"

namespace stand_in {

namespace {

Json::Value Pair(double a, double b) {
  Json::Value pair(Json::arrayValue);
  pair.append(a);
  pair.append(b);
  return pair;
}

// Made on first use, so that a registration from another file's static initialiser finds it built,
// whatever the order.
std::map<std::string, ViewSelector>& Selectors() {
  static std::map<std::string, ViewSelector> selectors;
  return selectors;
}

void RequireNumbers(const Json::Value& value, const char* what, Json::ArrayIndex count,
                    const char* form) {
  bool ok = value.isArray() && value.size() == count;
  // Skipped when the shape is already wrong, so a value that is no array is not indexed. [1, 2, 3]
  // given as a point fails on the count alone.
  for (Json::ArrayIndex i = 0; ok && i < count; ++i) ok = value[i].isNumeric();
  if (!ok) throw Malformed(std::string(what) + " must be " + form);
}

}  // namespace

void StandInBrowserWindow::Show() { Emit("browser_window", "Show"); }

void StandInBrowserWindow::Hide() { Emit("browser_window", "Hide"); }

void StandInBrowserWindow::SetFocus(bool focus) {
  Json::Value line(Json::objectValue);
  line["browser_window"] = "SetFocus";
  line["focus"] = focus;
  Emit(line);
}

void StandInRenderer::SetSpin(float spinX, float spinY) {
  // The base class acts first, so "spin" shows the state that results while "args" shows what was
  // asked for. IncrementSpin keeps the same order.
  client::OsrRenderer::SetSpin(spinX, spinY);
  Json::Value line(Json::objectValue);
  line["renderer"] = "SetSpin";
  line["args"] = Pair(spinX, spinY);
  line["spin"] = Pair(spin_x(), spin_y());
  Emit(line);
}

void StandInRenderer::IncrementSpin(float spinDX, float spinDY) {
  client::OsrRenderer::IncrementSpin(spinDX, spinDY);
  Json::Value line(Json::objectValue);
  line["renderer"] = "IncrementSpin";
  line["args"] = Pair(spinDX, spinDY);
  line["spin"] = Pair(spin_x(), spin_y());
  Emit(line);
}

ViewScene& ViewScene::Get() {
  // Allocated and not deleted, so the destructors of its members do not run at process exit.
  static ViewScene* scene = new ViewScene();
  return *scene;
}

BrowserOpenGLView* ViewScene::RequireView() const {
  if (!view) throw Malformed("no view yet: {\"do\":\"view\"} makes one");
  return view;
}

// Returns a window the caller owns: PutIntoWindow stores it in the scene, and it is given up there
// or in Clear through NSRelease.
NSWindow* ViewScene::MakeWindow(const Json::Value& fields, NSRect content) {
  // The "set" command passes its "window" on unchecked, so the type must be tested here.
  if (!fields.isObject()) throw Malformed("\"window\" must be an object or null");
  double scale = Number(fields, "scale", 1);
  if (!(scale > 0)) throw Malformed("the window's \"scale\" must be above 0");
  // Only the size of the passed rectangle is kept. A view frame of 300 by 200 at (10, 20), with no
  // "origin" given, makes a content rectangle of 300 by 200 at (0, 0).
  content.origin =
      fields.isMember("origin") ? PointOf(fields["origin"], "the window's \"origin\"") : NSPoint{};
  const int number =
      fields.isMember("number") ? IntOf(fields["number"], "the window's \"number\"") : 1;
  // Created only after each field has been read, so a Malformed from a bad field leaves no window
  // unreleased.
  NSWindow* window =
      (new NSWindow())
          ->initWithContentRect(content, NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
  window->setBackingScaleFactor(scale);
  window->setWindowNumber(number);
  return window;
}

void ViewScene::Clear() {
  if (view) {
    view->detach();  // it may outlive this scene while a monitor holds it
    view->removeFromSuperview();
    view->release();
    view = nullptr;
  }
  NSRelease(window);
  window = nullptr;
  // Dropped after the view, which was built with raw pointers to the browser window and the
  // renderer. The browser in turn goes after the browser window that was given it.
  browser_window.reset();
  browser = nullptr;
  renderer.reset();
}

NSPoint PointOf(const Json::Value& value, const char* what) {
  RequireNumbers(value, what, 2, "[x, y]");
  return NSMakePoint(value[0].asDouble(), value[1].asDouble());
}

NSRect RectOf(const Json::Value& value, const char* what) {
  RequireNumbers(value, what, 4, "[x, y, width, height]");
  return NSMakeRect(value[0].asDouble(), value[1].asDouble(), value[2].asDouble(),
                    value[3].asDouble());
}

CefRect IntRectOf(const Json::Value& value, const char* what) {
  // Checks the shape first and leaves whole numbers to IntOf: [0, 0, 10.5, 4] passes here and is
  // refused there for 10.5.
  RequireNumbers(value, what, 4, "[x, y, width, height]");
  return CefRect(IntOf(value[0], what), IntOf(value[1], what), IntOf(value[2], what),
                 IntOf(value[3], what));
}

int IntOf(const Json::Value& value, const char* what) {
  // isInt goes by value and not by notation: 3.0 passes as 3, while 3.5 and 2147483648 throw.
  if (!value.isInt()) throw Malformed(std::string(what) + " must be a whole number in int's range");
  return value.asInt();
}

uint64_t UInt64Of(const Json::Value& value, const char* what) {
  if (!value.isUInt64()) throw Malformed(std::string(what) + " must be a whole number from 0");
  return value.asUInt64();
}

cef_color_t ColorOf(const Json::Value& value, const char* what) {
  // The bound keeps the cast below from dropping high bits: 4278190080 (0xFF000000, opaque black)
  // passes, 4294967296 throws.
  if (!value.isUInt64() || value.asUInt64() > 0xFFFFFFFFull)
    throw Malformed(std::string(what) + " must be a 32-bit ARGB integer");
  return static_cast<cef_color_t>(value.asUInt64());
}

// Must be kept in step with EventOf: a key read there but absent here is refused as unknown
// wherever this list is the one checked against.
scenario_lines::Keys EventKeys(const scenario_lines::Keys& more) {
  scenario_lines::Keys keys = {"type",       "location",   "flags", "keyCode", "characters",
                               "unmodified", "clickCount", "phase", "deltaX",  "deltaY"};
  keys.insert(more.begin(), more.end());
  return keys;
}

// Unknown keys are not refused here; that takes RequireKnownKeys with the list from EventKeys.
// Absent fields get defaults: one click, otherwise zero or empty text.
NSEvent* EventOf(const Json::Value& fields, const ViewScene& scene) {
  if (!fields.isObject()) throw Malformed("an event must be an object");
  NSEvent::Fields event;
  // The view takes these as int: a value int cannot hold would wrap.
  auto whole = [&](const char* key, int fallback) -> int {
    return fields.isMember(key) ? IntOf(fields[key], (std::string("\"") + key + "\"").c_str())
                                : fallback;
  };
  auto unsigned_whole = [&](const char* key, uint64_t limit) -> uint64_t {
    if (!fields.isMember(key)) return 0;
    uint64_t value = UInt64Of(fields[key], key);
    if (value > limit) throw Malformed(std::string("\"") + key + "\" is out of range");
    return value;
  };
  event.type = unsigned_whole("type", 63);
  if (fields.isMember("location"))
    event.locationInWindow = PointOf(fields["location"], "\"location\"");
  event.modifierFlags = fields.isMember("flags") ? UInt64Of(fields["flags"], "\"flags\"") : 0;
  // The limit is tested before the cast, so 65536 throws and does not turn into key code 0.
  event.keyCode = static_cast<unsigned short>(unsigned_whole("keyCode", 0xFFFF));
  event.characters = Text(fields, "characters", "");
  event.charactersIgnoringModifiers = Text(fields, "unmodified", "");
  event.clickCount = whole("clickCount", 1);
  // This limit excludes nothing; what remains is the test for a whole number that is not negative.
  event.phase = unsigned_whole("phase", UINT64_MAX);
  // In Quartz scroll events axis 1 is vertical and axis 2 horizontal, hence the crossed numbering.
  event.cgIntegerFields[kCGScrollWheelEventPointDeltaAxis2] = whole("deltaX", 0);
  event.cgIntegerFields[kCGScrollWheelEventPointDeltaAxis1] = whole("deltaY", 0);
  // Taken from the scene and not from the fields, so the event names the window the view is in at
  // this moment, or 0 without one.
  event.windowNumber = scene.window ? scene.window->windowNumber() : 0;
  return NSEvent::eventWithFields(event);
}

Json::Value PointJson(NSPoint point) { return Pair(point.x, point.y); }

Json::Value RectJson(NSRect rect) {
  Json::Value json(Json::arrayValue);
  // The same order as RectOf reads, so a printed rectangle can be put back into a scenario as it
  // is.
  for (CGFloat v : {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height})
    json.append(v);
  return json;
}

bool RegisterViewSelector(const std::string& selector, ViewSelector run) {
  // As with commands, the first registration of a name stays and a repeat returns false.
  return Selectors().emplace(selector, std::move(run)).second;
}

const ViewSelector* FindViewSelector(const std::string& selector) {
  auto found = Selectors().find(selector);
  // The pointer stays valid while more selectors are added, because std::map does not move its
  // entries.
  return found == Selectors().end() ? nullptr : &found->second;
}

}  // namespace stand_in
