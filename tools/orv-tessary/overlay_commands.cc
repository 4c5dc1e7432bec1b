// A WarningOverlay over a view, loaded from its nib as the browser
// application loads it, and a click on it:
//
// {"do":"overlay","bounds":R} makes the overlay over a view of bounds R and
//   loads it (awakeFromNib); {"do":"overlay_resize","size":[W,H]} resizes
//   its view. Both write {"overlay":{"wants_layer":B,"layer":{"frame":R,
//   "color":C,"opaque":B,"autoresizing":MASK},"subviews":[{"class":NAME,
//   "frame":R,"autoresizing":MASK,"action":A}]}} (layer null without one,
//   colour null without one).
// {"do":"overlay_click","point":P} clicks at P in the view's coordinates:
//   {"hit":CLASS,"action":A} names what the click reaches (null for
//   nothing), then the click is delivered there.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "QuartzCore/CALayer.h"
#include "Source/warning_overlay.h"
#include "stand_in.h"
#include "view_scene.h"

namespace stand_in {
namespace {

const char kNibName[] = "WarningOverlay";

WarningOverlay*& Overlay() {
  static WarningOverlay* overlay = nullptr;
  return overlay;
}

NSView* RequireOverlayView() {
  if (!Overlay() || !Overlay()->isViewLoaded())
    throw Malformed("no overlay yet: {\"do\":\"overlay\"} makes one");
  return Overlay()->view();
}

std::string ClassName(const NSObject* object) {
  const char* mangled = typeid(*object).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : mangled;
}

Json::Value ActionJson(const NSView* view) {
  const NSControl* control = dynamic_cast<const NSControl*>(view);
  if (!control || !control->action()) return Json::Value();
  return control->action().name();
}

Json::Value ColorJson(CGColorRef color) {
  if (!color) return Json::Value();
  Json::Value json(Json::arrayValue);
  const CGFloat* components = CGColorGetComponents(color);
  for (size_t i = 0; i < CGColorGetNumberOfComponents(color); ++i) json.append(components[i]);
  return json;
}

void EmitOverlay(NSView* view) {
  Json::Value overlay(Json::objectValue);
  overlay["wants_layer"] = view->wantsLayer();
  if (CALayer* layer = view->layer()) {
    Json::Value json(Json::objectValue);
    json["frame"] = RectJson(layer->frame());
    json["color"] = ColorJson(layer->backgroundColor());
    json["opaque"] = layer->isOpaque();
    json["autoresizing"] = layer->autoresizingMask();
    overlay["layer"] = json;
  } else {
    overlay["layer"] = Json::Value();
  }
  Json::Value subviews(Json::arrayValue);
  for (NSObject* object : view->subviews()->objects()) {
    NSView* subview = static_cast<NSView*>(object);
    Json::Value json(Json::objectValue);
    json["class"] = ClassName(subview);
    json["frame"] = RectJson(subview->frame());
    json["autoresizing"] = Json::UInt64(subview->autoresizingMask());
    json["action"] = ActionJson(subview);
    subviews.append(json);
  }
  overlay["subviews"] = subviews;
  Emit("overlay", overlay);
}

void MakeOverlay(const Json::Value& command) {
  const NSRect bounds = RectOf(Required(command, "bounds"), "\"bounds\"");
  // The overlay's nib holds one view: the one to cover.
  NSViewController::setNibLoader(
      [bounds](NSViewController*, const std::string& name, NSBundle*) -> NSView* {
        if (name != kNibName) return nullptr;
        return (new NSView())->initWithFrame(bounds);
      });
  NSRelease(Overlay());
  Overlay() = new WarningOverlay();
  Overlay()->initWithNibName(NSStr(kNibName), nullptr);
  EmitOverlay(Overlay()->view());  // loads the nib
}

void ResizeOverlay(const Json::Value& command) {
  NSView* view = RequireOverlayView();
  const NSPoint size = PointOf(Required(command, "size"), "\"size\"");
  view->setFrameSize(NSMakeSize(size.x, size.y));
  EmitOverlay(view);
}

void ClickOverlay(const Json::Value& command) {
  NSView* view = RequireOverlayView();
  const NSPoint point = PointOf(Required(command, "point"), "\"point\"");
  // hitTest: takes the point in the superview's coordinates.
  const NSRect frame = view->frame();
  NSView* hit = view->hitTest(NSMakePoint(point.x + frame.origin.x, point.y + frame.origin.y));
  Json::Value line(Json::objectValue);
  line["hit"] = hit ? Json::Value(ClassName(hit)) : Json::Value();
  line["action"] = hit ? ActionJson(hit) : Json::Value();
  Emit(line);
  if (!hit) return;
  NSEvent::Fields fields;
  fields.type = NSEventTypeLeftMouseDown;
  fields.locationInWindow = point;
  fields.clickCount = 1;
  hit->mouseDown(NSEvent::eventWithFields(fields));
}

ORV_STAND_IN_COMMAND("overlay", ORV_KEYS("bounds"), MakeOverlay);
ORV_STAND_IN_COMMAND("overlay_resize", ORV_KEYS("size"), ResizeOverlay);
ORV_STAND_IN_COMMAND("overlay_click", ORV_KEYS("point"), ClickOverlay);

}  // namespace
}  // namespace stand_in
