// Drag and drop of the off-screen view, driven as AppKit and the other side
// of a drag would drive it.
//
// Drag source: {"do":"drag","data":D,"allowed":OPS,"point":P} starts a drag
// of the page's drag data D; {"do":"pasteboard"} shows the drag
// pasteboard's types; {"do":"pasteboard_read","type":T} reads one as a
// destination would; {"do":"promise","destination":TEXT} asks for the
// promised file; {"do":"drag_end","point":P,"operation":OP} ends the drag
// at a screen point. Drop target: {"do":"drop","phase":PH,"location":P,
// "mask":M,"pasteboard":PB}. "call" gains setCurrentDragOp: and
// draggingSession:sourceOperationMaskForDraggingContext:.
#include <string>

#include "base64.h"
#include "libcef/common/drag_data_impl.h"
#include "stand_in.h"
#include "view_scene.h"

namespace stand_in {
namespace {

// A property-list value that is neither text nor a collection (a number,
// true or false), so that scenarios can hand the view lists of any shape.
class PlistScalar : public NSObject {
 public:
  explicit PlistScalar(Json::Value value) : value_(std::move(value)) {}
  const Json::Value& value() const { return value_; }
  std::string description() const override {
    Json::StreamWriterBuilder one_line;
    // With an empty indentation JsonCpp writes no line breaks, so a description stays on one line.
    one_line["indentation"] = "";
    return Json::writeString(one_line, value_);
  }

 private:
  // Kept as it came, so PlistJson gives back the same number or boolean that PlistOf was handed.
  Json::Value value_;
};

// An autoreleased property list of a JSON value; nil for null.
NSObject* PlistOf(const Json::Value& value) {
  if (value.isNull()) return nullptr;
  if (value.isString()) return NSStr(value.asString());
  if (value.isArray()) {
    std::vector<NSObject*> elements;
    for (const Json::Value& element : value) elements.push_back(PlistOf(element));
    return NSArray::arrayWithObjects(elements);
  }
  if (value.isObject()) {
    std::map<std::string, NSObject*> entries;
    for (const std::string& key : value.getMemberNames()) {
      // A null member is left out: {"a":null,"b":1} becomes a dictionary with "b" alone.
      if (NSObject* entry = PlistOf(value[key])) entries[key] = entry;
    }
    return NSDictionary::dictionaryWithEntries(entries);
  }
  return NSAutorelease(new PlistScalar(value));
}

// The way back from PlistOf, for transcripts. It also takes NSData, which becomes
// {"data_base64":...} because raw bytes need not be valid JSON text. dynamic_cast of a null
// pointer yields null, so nil passes every test and comes out as JSON null, as does an object of a
// class not tested here.
Json::Value PlistJson(const NSObject* plist) {
  if (auto* text = dynamic_cast<const NSString*>(plist)) return text->string();
  if (auto* array = dynamic_cast<const NSArray*>(plist)) {
    Json::Value json(Json::arrayValue);
    for (const NSObject* element : array->objects()) json.append(PlistJson(element));
    return json;
  }
  if (auto* dictionary = dynamic_cast<const NSDictionary*>(plist)) {
    Json::Value json(Json::objectValue);
    for (const auto& entry : dictionary->entries()) json[entry.first] = PlistJson(entry.second);
    return json;
  }
  if (auto* data = dynamic_cast<const NSData*>(plist)) {
    Json::Value json(Json::objectValue);
    json["data_base64"] = Base64Encode(data->byteString());
    return json;
  }
  if (auto* scalar = dynamic_cast<const PlistScalar*>(plist)) return scalar->value();
  return Json::Value();
}

// Writes one "drag_image" line for a drag request, with the event that began it nested inside, so
// that a scenario can check both.
void EmitDragImage(const NSWindow::DragRequest& request) {
  Json::Value event(Json::objectValue);
  // The casts choose one of JsonCpp's integer types; a bare NSUInteger or NSInteger can be
  // ambiguous among its constructors.
  event["type"] = Json::UInt64(request.event->type());
  event["location"] = PointJson(request.event->locationInWindow());
  event["flags"] = Json::UInt64(request.event->modifierFlags());
  event["window"] = Json::Int64(request.event->windowNumber());
  event["clickCount"] = Json::Int64(request.event->clickCount());
  event["pressure"] = request.event->pressure();
  Json::Value drag(Json::objectValue);
  drag["at"] = PointJson(request.at);
  // The offset is a size; it is repacked as a point so that PointJson can write it, width as x and
  // height as y.
  drag["offset"] = PointJson(NSMakePoint(request.offset.width, request.offset.height));
  drag["event"] = event;
  drag["slide_back"] = request.slideBack;
  Emit("drag_image", drag);
}

// The comma expression installs the observer while static objects are initialised, ahead of the
// scenario's commands. The constant exists only to give that call a place to run.
const bool drag_observer_installed = (NSWindow::setDragObserver(EmitDragImage), true);

// Drag data as a page hands it out (read-only), from
// {"link_url","link_title","fragment_text","file_name","file_contents" or
// "file_contents_base64"}.
CefRefPtr<CefDragData> DragDataOf(const Json::Value& fields) {
  // Fields that are absent become empty text, so a scenario names only what its drag carries.
  if (!fields.isObject()) throw Malformed("\"data\" must be an object");
  cef_internal::DropData data;
  data.link_url = Text(fields, "link_url", "");
  data.link_title = Text(fields, "link_title", "");
  data.fragment_text = Text(fields, "fragment_text", "");
  data.file_name = Text(fields, "file_name", "");
  data.file_contents = Text(fields, "file_contents", "");
  // Decoded into the same field as "file_contents", so the base64 form wins when both are given.
  // It lets a scenario supply bytes that JSON text cannot hold.
  if (fields.isMember("file_contents_base64") &&
      !Base64Decode(Text(fields, "file_contents_base64", ""), &data.file_contents))
    throw Malformed("\"file_contents_base64\" is not base64");
  return new cef_internal::CefDragDataImpl(data, true);
}

// Looked up by name at each use, so the commands here and a drop of "drag" all refer to the same
// pasteboard.
NSPasteboard* DragPasteboard() { return NSPasteboard::pasteboardWithName(NSStr(NSDragPboard)); }

// The fields are all parsed before the view is called, so a malformed command throws without
// starting a drag.
void StartDrag(const Json::Value& command) {
  BrowserOpenGLView* view = ViewScene::Get().RequireView();
  CefRefPtr<CefDragData> data = DragDataOf(Required(command, "data"));
  const uint64_t allowed = UInt64Of(Required(command, "allowed"), "\"allowed\"");
  const NSPoint point = PointOf(Required(command, "point"), "\"point\"");
  // Comparing with YES makes a bool, which JSON shows as true or false; a BOOL can be a plain
  // integer type. Lines written during startDragging come before this result.
  Emit("result", view->startDragging(data, allowed, point) == YES);
}

// Lists the type names only; the contents behind a type are asked for by ReadPasteboard.
void ShowPasteboard(const Json::Value&) {
  Json::Value shown(Json::objectValue);
  shown["types"] = PlistJson(DragPasteboard()->types());
  Emit("pasteboard", shown);
}

void ReadPasteboard(const Json::Value& command) {
  const Json::Value& type = Required(command, "type");
  if (!type.isString()) throw Malformed("\"type\" must be text");
  // The item's kind says which class its value has, and the static casts below rely on that. A new
  // kind needs its own case here.
  const NSPasteboard::Item item = DragPasteboard()->itemForType(NSStr(type.asString()));
  Json::Value read(Json::objectValue);
  read["type"] = type;
  switch (item.kind) {
    case NSPasteboard::Item::kData:
      read["data_base64"] = Base64Encode(static_cast<NSData*>(item.value)->byteString());
      break;
    case NSPasteboard::Item::kString:
      read["string"] = static_cast<NSString*>(item.value)->string();
      break;
    case NSPasteboard::Item::kURL:
      read["url"] = item.value->description();
      break;
    case NSPasteboard::Item::kPropertyList:
      read["plist"] = PlistJson(item.value);
      break;
    // A type with nothing to read is a normal answer, {"type":T,"none":true}, and not a malformed
    // command.
    case NSPasteboard::Item::kNone:
      read["none"] = true;
      break;
  }
  Emit("pasteboard_data", read);
}

void AskForPromise(const Json::Value& command) {
  BrowserOpenGLView* view = ViewScene::Get().RequireView();
  const Json::Value& destination = Required(command, "destination");
  if (!destination.isString()) throw Malformed("\"destination\" must be text");
  NSArray* names = view->namesOfPromisedFilesDroppedAtDestination(
      NSURL::URLWithString(NSStr(destination.asString())));
  // Nil from the view shows as null, which keeps it apart from an empty list of names, shown as
  // [].
  Emit("result", names ? PlistJson(names) : Json::Value());
}

void EndDrag(const Json::Value& command) {
  BrowserOpenGLView* view = ViewScene::Get().RequireView();
  const NSPoint point = PointOf(Required(command, "point"), "\"point\"");
  const uint64_t operation = UInt64Of(Required(command, "operation"), "\"operation\"");
  // No image is passed; the end point and the operation are what the scenario controls.
  view->draggedImage(nullptr, point, operation);
  // The method returns nothing, so a null result only marks that the call came back.
  Emit("result", Json::Value());
}

// "drag" (a drag that came back), or a new pasteboard with
// NSStringPboardType for "string" and NSFilenamesPboardType for "filenames".
// The caller releases what it gets.
NSPasteboard* DropPasteboardOf(const Json::Value& fields) {
  // Retained so that both paths hand over one reference, which lets Drop release the pasteboard
  // without knowing which kind it got.
  if (fields.isString() && fields.asString() == "drag") return NSRetain(DragPasteboard());
  if (!fields.isObject()) throw Malformed("\"pasteboard\" must be \"drag\" or an object");
  // Read before the pasteboard exists, so that a malformed field leaves nothing behind.
  const std::string text = Text(fields, "string", "");
  NSPasteboard* pasteboard = NSRetain(NSPasteboard::pasteboardWithUniqueName());
  pasteboard->releaseGlobally();
  std::vector<std::string> types;
  if (fields.isMember("string")) types.push_back(NSStringPboardType);
  if (fields.isMember("filenames")) types.push_back(NSFilenamesPboardType);
  // Types are declared before any contents are set, since NSPasteboard takes data for declared
  // types. An empty object therefore gives a pasteboard with no types at all.
  pasteboard->declareTypes(NSArray::arrayWithStrings(types), nullptr);
  if (fields.isMember("string")) pasteboard->setString(NSStr(text), NSStr(NSStringPboardType));
  // The list's shape is not checked: [1] or {"a":"b"} reaches the view as given, so its handling
  // of odd lists can be tried.
  if (fields.isMember("filenames"))
    pasteboard->setPropertyList(PlistOf(fields["filenames"]), NSStr(NSFilenamesPboardType));
  return pasteboard;
}

// Plays one step of a drop. The steps are separate commands, so the scenario itself must send them
// in the order AppKit would, such as entered, updated, prepare, perform.
void Drop(const Json::Value& command) {
  BrowserOpenGLView* view = ViewScene::Get().RequireView();
  const std::string phase = Text(command, "phase", "");
  NSDraggingInfo::Fields fields;
  fields.draggingLocation = PointOf(Required(command, "location"), "\"location\"");
  // Without a "mask" the source allows no operation, since 0 is NSDragOperationNone.
  fields.draggingSourceOperationMask =
      command.isMember("mask") ? UInt64Of(command["mask"], "\"mask\"") : 0;
  const Json::Value& pasteboard_spec = Required(command, "pasteboard");
  fields.draggingPasteboard = DropPasteboardOf(pasteboard_spec);
  // The only text DropPasteboardOf accepts is "drag", so text here means a drag that began in this
  // view, and the view is named as its source.
  if (pasteboard_spec.isString()) fields.draggingSource = view;
  NSDraggingInfo* info = NSDraggingInfo::draggingInfoWithFields(fields);
  NSRelease(fields.draggingPasteboard);  // the dragging information holds it

  // Stays null for "exited", whose method returns nothing.
  Json::Value result;
  if (phase == "entered") {
    // The view answers with the drag operation it would accept, written as a number.
    result = Json::UInt64(view->draggingEntered(info));
  } else if (phase == "updated") {
    result = Json::UInt64(view->draggingUpdated(info));
  } else if (phase == "exited") {
    view->draggingExited(info);
  } else if (phase == "prepare") {
    result = view->prepareForDragOperation(info) == YES;
  } else if (phase == "perform") {
    result = view->performDragOperation(info) == YES;
  } else {
    // A missing "phase" was read as empty text and also ends here, before any method of the view
    // has been called.
    throw Malformed("\"phase\" must be entered, updated, exited, prepare or perform");
  }
  Emit("result", result);
}

// A dotted key names a member of a nested object. main checks these lists before the first command
// runs, so a field newly read by a handler must be added here too.
ORV_STAND_IN_COMMAND("drag",
                     ORV_KEYS("data.link_url", "data.link_title", "data.fragment_text",
                              "data.file_name", "data.file_contents", "data.file_contents_base64",
                              "allowed", "point"),
                     StartDrag);
ORV_STAND_IN_COMMAND("pasteboard", ORV_KEYS(), ShowPasteboard);
ORV_STAND_IN_COMMAND("pasteboard_read", ORV_KEYS("type"), ReadPasteboard);
ORV_STAND_IN_COMMAND("promise", ORV_KEYS("destination"), AskForPromise);
ORV_STAND_IN_COMMAND("drag_end", ORV_KEYS("point", "operation"), EndDrag);
ORV_STAND_IN_COMMAND("drop",
                     ORV_KEYS("phase", "location", "mask", "pasteboard.string",
                              "pasteboard.filenames"),
                     Drop);

// Returns a reference into args, valid only while args lives. Further arguments are ignored.
const Json::Value& FirstArg(const Json::Value& args) {
  if (args.empty()) throw Malformed("too few \"args\"");
  return args[0];
}

ORV_VIEW_SELECTOR("setCurrentDragOp:",
                  [](BrowserOpenGLView* view, const Json::Value& args) -> Json::Value {
                    view->setCurrentDragOp(UInt64Of(FirstArg(args), "the operation"));
                    return Json::Value();
                  });
ORV_VIEW_SELECTOR("draggingSession:sourceOperationMaskForDraggingContext:",
                  [](BrowserOpenGLView* view, const Json::Value& args) -> Json::Value {
                    // The session is passed as null; only the context comes from the scenario.
                    const NSDraggingContext context = IntOf(FirstArg(args), "the context");
                    return Json::UInt64(view->draggingSession(nullptr, context));
                  });

}  // namespace
}  // namespace stand_in
