// What AppKit does that a screen or the window server would show goes into
// the transcript, whichever command causes it: fills, display requests,
// event monitors coming and going, and events handed to text input.
#include "AppKit/AppKit.h"
#include "stand_in.h"
#include "view_scene.h"

namespace stand_in {
namespace {

void InstallObservers() {
  NSGraphicsContext::currentContext()->setFillObserver([](const NSGraphicsContext::Fill& fill) {
    Json::Value line(Json::objectValue);
    line["fill"] = RectJson(fill.rect);
    Json::Value color(Json::arrayValue);
    for (CGFloat component : {fill.red, fill.green, fill.blue, fill.alpha}) color.append(component);
    line["color"] = color;
    Emit(line);
  });
  NSView::setNeedsDisplayObserver([](NSView*, bool flag) { Emit("needs_display", flag); });
  NSEvent::setMonitorObserver([](bool added, NSEventMask mask) {
    Json::Value line(Json::objectValue);
    line["monitor"] = added ? "added" : "removed";
    if (added) line["mask"] = Json::UInt64(mask);
    Emit(line);
  });
  NSTextInputContext::setHandleEventObserver([](NSTextInputContext*, NSEvent* event) {
    Json::Value line(Json::objectValue);
    line["text_input"] = "handleEvent";
    line["keyCode"] = event->keyCode();
    Emit(line);
  });
}

const bool installed = (InstallObservers(), true);

}  // namespace
}  // namespace stand_in
