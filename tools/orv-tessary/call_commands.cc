// {"do":"call","method":SEL,"args":[...]}: calls a method of the view by its
// selector and writes {"result":V}. An event argument is an object with the
// "event" command's fields.
#include "cefclient/browser/geometry_util.h"
#include "stand_in.h"
#include "view_scene.h"

namespace stand_in {
namespace {

// Throws for a missing argument instead of passing on a null value. Arguments beyond those a
// method reads are ignored.
const Json::Value& Arg(const Json::Value& args, Json::ArrayIndex index) {
  if (index >= args.size()) throw Malformed("too few \"args\"");
  return args[index];
}

// The event is the first element of "args", even for a selector such as "getMouseEvent:forEvent:"
// that names another parameter before it. Keys are checked only when the argument is an object;
// anything else goes to EventOf as it is.
NSEvent* EventArg(const Json::Value& args) {
  const Json::Value& fields = Arg(args, 0);
  if (fields.isObject()) RequireKnownKeys(fields, EventKeys({}), "the event");
  return EventOf(fields, ViewScene::Get());
}

double NumberArg(const Json::Value& args, Json::ArrayIndex index) {
  const Json::Value& value = Arg(args, index);
  // asDouble alone would turn null into 0 and true into 1, so a mistake in a scenario would pass
  // as a number.
  if (!value.isNumeric())
    throw Malformed("argument " + std::to_string(index) + " must be a number");
  return value.asDouble();
}

Json::Value MouseEventJson(const CefMouseEvent& event) {
  return cef_internal::CefBrowserHostImpl::MouseEventJson(event);
}

using View = BrowserOpenGLView;
using Args = const Json::Value&;

// Methods without arguments or result.
#define ORV_VIEW_ACTION(selector, call)                             \
  ORV_VIEW_SELECTOR(selector, [](View* view, Args) -> Json::Value { \
    view->call;                                                     \
    return Json::Value();                                           \
  })

// Each entry ties a selector, spelled as a scenario gives it, to a function that unpacks the
// arguments, calls the view and returns the result as JSON. A method without a result returns a
// null value, so its line is {"result":null}.
ORV_VIEW_SELECTOR("setFrame:", [](View* view, Args args) -> Json::Value {
  view->setFrame(RectOf(Arg(args, 0), "the frame"));
  return Json::Value();
});
ORV_VIEW_SELECTOR("drawRect:", [](View* view, Args args) -> Json::Value {
  view->drawRect(RectOf(Arg(args, 0), "the dirty rectangle"));
  return Json::Value();
});
ORV_VIEW_SELECTOR("frame", [](View* view, Args) -> Json::Value { return RectJson(view->frame()); });
ORV_VIEW_SELECTOR("setDeviceScaleFactor:", [](View* view, Args args) -> Json::Value {
  // JSON numbers are doubles and are narrowed here: 1.5 stays exact, while 1.1 becomes about
  // 1.10000002.
  view->setDeviceScaleFactor(static_cast<float>(NumberArg(args, 0)));
  return Json::Value();
});
ORV_VIEW_ACTION("resetDeviceScaleFactor", resetDeviceScaleFactor());
// Takes no arguments: the notification is built here, with the view's own window as its object.
ORV_VIEW_SELECTOR("windowDidChangeBackingProperties:", [](View* view, Args) -> Json::Value {
  view->windowDidChangeBackingProperties(NSNotification::notificationWithName(
      NSWindowDidChangeBackingPropertiesNotification, view->window()));
  return Json::Value();
});
ORV_VIEW_SELECTOR("getDeviceScaleFactor",
                  [](View* view, Args) -> Json::Value { return view->getDeviceScaleFactor(); });
// A browser has no JSON form, so the result only tells whether there is one.
ORV_VIEW_SELECTOR("getBrowser",
                  [](View* view, Args) -> Json::Value { return view->getBrowser() != nullptr; });
// Calls the view's method directly rather than asking a window to change its first responder, so
// the result is the view's own answer.
ORV_VIEW_SELECTOR("becomeFirstResponder",
                  [](View* view, Args) -> Json::Value { return view->becomeFirstResponder(); });
ORV_VIEW_SELECTOR("resignFirstResponder",
                  [](View* view, Args) -> Json::Value { return view->resignFirstResponder(); });
ORV_VIEW_SELECTOR("acceptsFirstResponder",
                  [](View* view, Args) -> Json::Value { return view->acceptsFirstResponder(); });
ORV_VIEW_SELECTOR("canBecomeKeyView",
                  [](View* view, Args) -> Json::Value { return view->canBecomeKeyView(); });
// These selectors end in a colon because the methods take a sender. It is passed as null, so a
// scenario gives no argument for it.
ORV_VIEW_ACTION("undo:", undo(nullptr));
ORV_VIEW_ACTION("redo:", redo(nullptr));
ORV_VIEW_ACTION("cut:", cut(nullptr));
ORV_VIEW_ACTION("copy:", copy(nullptr));
ORV_VIEW_ACTION("paste:", paste(nullptr));
ORV_VIEW_ACTION("delete:", delete_(nullptr));
ORV_VIEW_ACTION("selectAll:", selectAll(nullptr));
ORV_VIEW_ACTION("detach", detach());
ORV_VIEW_ACTION("resetDragDrop", resetDragDrop());
// Whether a context came back.
ORV_VIEW_SELECTOR("inputContext",
                  [](View* view, Args) -> Json::Value { return view->inputContext() != nullptr; });

ORV_VIEW_SELECTOR("getClickPointForEvent:", [](View* view, Args args) -> Json::Value {
  return PointJson(view->getClickPointForEvent(EventArg(args)));
});
ORV_VIEW_SELECTOR("flipWindowPointToView:", [](View* view, Args args) -> Json::Value {
  return PointJson(view->flipWindowPointToView(PointOf(Arg(args, 0), "the point")));
});
// The view fills in a structure instead of returning one. It is made here, so "args" holds just
// the event, and the filled structure becomes the result.
ORV_VIEW_SELECTOR("getMouseEvent:forEvent:", [](View* view, Args args) -> Json::Value {
  CefMouseEvent event;
  view->getMouseEvent(event, EventArg(args));
  return MouseEventJson(event);
});
ORV_VIEW_SELECTOR("getModifiersForEvent:", [](View* view, Args args) -> Json::Value {
  return view->getModifiersForEvent(EventArg(args));
});
ORV_VIEW_SELECTOR("isKeyPadEvent:", [](View* view, Args args) -> Json::Value {
  return view->isKeyPadEvent(EventArg(args));
});
ORV_VIEW_SELECTOR("getKeyEvent:forEvent:", [](View* view, Args args) -> Json::Value {
  CefKeyEvent event;
  view->getKeyEvent(event, EventArg(args));
  return cef_internal::CefBrowserHostImpl::KeyEventJson(event);
});
ORV_VIEW_SELECTOR("isKeyUpEvent:", [](View* view, Args args) -> Json::Value {
  return view->isKeyUpEvent(EventArg(args));
});
// The two parts of the selector make one method with two parameters: "args" is [X, Y], both whole
// numbers.
ORV_VIEW_SELECTOR("isOverPopupWidgetX:andY:", [](View* view, Args args) -> Json::Value {
  return view->isOverPopupWidgetX(IntOf(Arg(args, 0), "x"), IntOf(Arg(args, 1), "y"));
});
ORV_VIEW_SELECTOR("getPopupXOffset",
                  [](View* view, Args) -> Json::Value { return view->getPopupXOffset(); });
ORV_VIEW_SELECTOR("getPopupYOffset",
                  [](View* view, Args) -> Json::Value { return view->getPopupYOffset(); });
// The result is read back from the two variables after the call, as the method itself hands
// nothing back: [X, Y] goes in and the pair as the view left it comes out.
ORV_VIEW_SELECTOR("applyPopupOffsetToX:andY:", [](View* view, Args args) -> Json::Value {
  int x = IntOf(Arg(args, 0), "x");
  int y = IntOf(Arg(args, 1), "y");
  view->applyPopupOffsetToX(x, y);
  Json::Value pair(Json::arrayValue);
  pair.append(x);
  pair.append(y);
  return pair;
});
// The four conversions call the view's own methods, so they depend on the state the view is in
// when the command runs. Points and rectangles are read and written in the same JSON forms as
// elsewhere in this table.
ORV_VIEW_SELECTOR("convertPointToBackingInternal:", [](View* view, Args args) -> Json::Value {
  return PointJson(view->convertPointToBackingInternal(PointOf(Arg(args, 0), "the point")));
});
ORV_VIEW_SELECTOR("convertPointFromBackingInternal:", [](View* view, Args args) -> Json::Value {
  return PointJson(view->convertPointFromBackingInternal(PointOf(Arg(args, 0), "the point")));
});
ORV_VIEW_SELECTOR("convertRectToBackingInternal:", [](View* view, Args args) -> Json::Value {
  return RectJson(view->convertRectToBackingInternal(RectOf(Arg(args, 0), "the rectangle")));
});
ORV_VIEW_SELECTOR("convertRectFromBackingInternal:", [](View* view, Args args) -> Json::Value {
  return RectJson(view->convertRectFromBackingInternal(RectOf(Arg(args, 0), "the rectangle")));
});
ORV_VIEW_SELECTOR("sendScrollWheelEvet:", [](View* view, Args args) -> Json::Value {
  view->sendScrollWheelEvet(EventArg(args));
  return Json::Value();
});
ORV_VIEW_SELECTOR("shortCircuitScrollWheelEvent:", [](View* view, Args args) -> Json::Value {
  view->shortCircuitScrollWheelEvent(EventArg(args));
  return Json::Value();
});

// A free function, not a view method: it needs no view.
Json::Value DeviceToLogical(Args args) {
  // The first argument must be a whole number; the second may have a fraction and is narrowed to
  // float.
  return client::DeviceToLogical(IntOf(Arg(args, 0), "the value"),
                                 static_cast<float>(NumberArg(args, 1)));
}

// Looks up the method, runs it and writes one result line. The line is emitted only after the
// method returns, so whatever the call itself puts in the transcript, such as a fill during
// "drawRect:", comes before its result. When an argument is malformed, the exception leaves here
// and no result is written.
void Call(const Json::Value& command) {
  std::string method = Text(command, "method", "");
  if (method.empty()) throw Malformed("missing \"method\"");
  // "args" may be left out for a method that takes none. For a method that needs one, the empty
  // array leads to the "too few" error in Arg.
  Json::Value args = command.isMember("args") ? command["args"] : Json::Value(Json::arrayValue);
  if (!args.isArray()) throw Malformed("\"args\" must be an array");
  // Tested ahead of the selector table, so that this path never reaches RequireView and works
  // before a scenario has made a view.
  if (method == "DeviceToLogical") {
    Emit("result", DeviceToLogical(args));
    return;
  }
  // The lookup comes before the view is asked for, so a misspelled selector is reported as such
  // even when there is no view.
  const ViewSelector* selector = FindViewSelector(method);
  if (!selector) throw Malformed("unknown selector \"" + method + "\"");
  Emit("result", (*selector)(ViewScene::Get().RequireView(), args));
}

// Names the keys Call reads; a key added there belongs in this list too.
ORV_STAND_IN_COMMAND("call", ORV_KEYS("method", "args"), Call);

}  // namespace
}  // namespace stand_in
