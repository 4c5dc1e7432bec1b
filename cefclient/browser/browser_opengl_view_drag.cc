// Drag and drop of the off-screen view. As the source, a drag out of the
// page puts promised types on the drag pasteboard; their bytes are made only
// when a destination asks (pasteboard:provideDataForType:), and a promised
// file is written only when a destination folder is named. As the target,
// every drag over the view reaches the page as CEF drag data.
#include <string>

#include "AppKit/NSApplication.h"
#include "AppKit/NSEvent.h"
#include "AppKit/NSPasteboard.h"
#include "AppKit/NSWindow.h"
#include "CoreServices/CoreServices.h"
#include "Foundation/NSData.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSURL.h"
#include "cefclient/browser/browser_opengl_view.h"
#include "cefclient/browser/bytes_write_handler.h"
#include "cefclient/browser/osr_drag_rules.h"
#include "cefclient/browser/osr_view_rules.h"
#include "include/cef_parser.h"
#include "include/cef_stream.h"

namespace {

using client::osr_drag::kCEFDragDummyPboardType;
// The link title beside NSURLPboardType.
const char kNSURLTitlePboardType[] = "public.url-name";

// AppKit's and CEF's operation bits are the same; CEF's type has 32 of them.
CefBrowserHost::DragOperationsMask ToCefOperations(NSDragOperation operations) {
  return static_cast<CefBrowserHost::DragOperationsMask>(static_cast<uint32_t>(operations));
}

}  // namespace

BOOL BrowserOpenGLView::startDragging(CefRefPtr<CefDragData> dragData, NSDragOperation allowedOps,
                                      NSPoint point) {
  resetDragDrop();
  if (!dragData) return NO;
  current_allowed_ops_ = allowedOps;
  current_drag_data_ = dragData;
  fillPasteboard();

  NSEvent* current = NSApp()->currentEvent();
  NSWindow* window = this->window();
  NSEvent* dragEvent = NSEvent::mouseEventWithType(
      NSEventTypeLeftMouseDragged, point, NSEventMaskFromType(NSEventTypeLeftMouseDragged),
      current ? current->timestamp() : 0, window ? window->windowNumber() : 0, nullptr, 0, 1, 1.0f);
  // No image: what the platform shows during the drag is its own choice.
  if (window) window->dragImage(nullptr, point, NSSize{}, dragEvent, pasteboard_.get(), this, true);
  return YES;
}

NSDragOperation BrowserOpenGLView::draggingSession(NSDraggingSession*, NSDraggingContext) {
  return current_allowed_ops_;
}

void BrowserOpenGLView::fillPasteboard() {
  pasteboard_.reset(NSRetain(NSPasteboard::pasteboardWithName(NSStr(NSDragPboard))));
  // Declaring replaces whatever an earlier drag left there.
  pasteboard_->declareTypes(NSArray::arrayWithStrings({kCEFDragDummyPboardType}), this);

  if (current_drag_data_->IsLink()) {
    pasteboard_->addTypes(NSArray::arrayWithStrings({NSURLPboardType, kNSURLTitlePboardType}),
                          this);
  }

  if (current_drag_data_->GetFileContents(nullptr) > 0) {
    const std::string extension =
        client::osr_drag::FileExtension(current_drag_data_->GetFileName().ToString());
    const std::string mimeType = CefGetMimeType(extension).ToString();
    if (!mimeType.empty()) {
      CFStringRef mimeTypeCF =
          CFStringCreateWithCString(kCFAllocatorDefault, mimeType.c_str(), kCFStringEncodingUTF8);
      fileUTI_.reset(CFBridgingString(
          UTTypeCreatePreferredIdentifierForTag(kUTTagClassMIMEType, mimeTypeCF, nullptr)));
      CFRelease(mimeTypeCF);
    }
    if (fileUTI_) {
      pasteboard_->addTypes(NSArray::arrayWithStrings({NSFilesPromisePboardType}), this);
      pasteboard_->setPropertyList(NSArray::arrayWithObjects({fileUTI_.get()}),
                                   NSStr(NSFilesPromisePboardType));
      pasteboard_->addTypes(NSArray::arrayWithObjects({fileUTI_.get()}), this);
    }
  }

  if (!current_drag_data_->GetFragmentText().empty())
    pasteboard_->addTypes(NSArray::arrayWithStrings({NSStringPboardType}), this);
}

void BrowserOpenGLView::pasteboard(NSPasteboard* sender, NSString* type) {
  if (!current_drag_data_ || !sender || !type) return;
  const std::string& name = type->string();
  if (name == NSURLPboardType) {
    NSURL* url = NSURL::URLWithString(NSStr(current_drag_data_->GetLinkURL().ToString()));
    if (url) url->writeToPasteboard(sender);
  } else if (name == kNSURLTitlePboardType) {
    sender->setString(NSStr(current_drag_data_->GetLinkTitle().ToString()), type);
  } else if (fileUTI_ && name == fileUTI_->string()) {
    // The expected size is the handler's first allocation; CEF writes
    // into it through a stream writer, in one call.
    const size_t expected = current_drag_data_->GetFileContents(nullptr);
    CefRefPtr<client::BytesWriteHandler> handler = new client::BytesWriteHandler(expected);
    CefRefPtr<CefStreamWriter> writer = CefStreamWriter::CreateForHandler(handler.get());
    current_drag_data_->GetFileContents(writer);
    sender->setData(
        NSData::dataWithBytes(handler->GetStorage(), static_cast<NSUInteger>(handler->Tell())),
        type);
  } else if (name == NSStringPboardType) {
    sender->setString(NSStr(current_drag_data_->GetFragmentText().ToString()), type);
  } else if (name == kCEFDragDummyPboardType) {
    sender->setData(NSData::data(), type);
  }
}

NSArray* BrowserOpenGLView::namesOfPromisedFilesDroppedAtDestination(NSURL* dropDestination) {
  if (!dropDestination || !dropDestination->isFileURL() || !current_drag_data_) return nullptr;
  const size_t expected = current_drag_data_->GetFileContents(nullptr);
  if (expected == 0) return nullptr;
  NSString* folder = dropDestination->path();
  // Only the name's last component: a page cannot steer the file out of
  // the folder the user dropped it into.
  const std::string name =
      client::osr_drag::PromisedFileName(current_drag_data_->GetFileName().ToString());
  // Only into a folder that the destination names in full: an empty path
  // ("file://") would put the file into the root folder, a relative one
  // into whatever folder the process happens to be in.
  BOOL isFolder = NO;
  if (!folder || folder->string().empty() || folder->string()[0] != '/' ||
      !NSFileManager::defaultManager()->fileExistsAtPath(folder, &isFolder) || !isFolder ||
      name.empty())
    return nullptr;

  // The file is always a new one: a name already taken there (a file, a
  // link, a FIFO) is never written over, through or into; the next free
  // numbered name is used instead.
  std::string path;
  CefRefPtr<CefStreamWriter> writer;
  for (int attempt = 0; !writer && attempt < client::osr_drag::kPromisedFileNames; ++attempt) {
    path = folder->string() + "/" + client::osr_drag::NumberedFileName(name, attempt);
    writer = CefStreamWriter::CreateForFile(path);
  }
  if (!writer) return nullptr;
  if (current_drag_data_->GetFileContents(writer) != expected) return nullptr;
  return NSArray::arrayWithStrings({path});
}

void BrowserOpenGLView::draggedImage(NSImage*, NSPoint screenPoint, NSDragOperation operation) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser) return;
  operation = client::osr_drag::EndedOperation(operation);
  NSWindow* window = this->window();
  const NSPoint windowPoint = window ? window->convertScreenToBase(screenPoint) : NSPoint{};
  const NSPoint viewPoint = flipWindowPointToView(windowPoint);
  browser->GetHost()->DragSourceEndedAt(client::osr_view::TruncateToInt(viewPoint.x),
                                        client::osr_view::TruncateToInt(viewPoint.y),
                                        ToCefOperations(operation));
  browser->GetHost()->DragSourceSystemDragEnded();
  resetDragDrop();
}

void BrowserOpenGLView::getMouseEvent(CefMouseEvent& mouseEvent, NSDraggingInfo* info) {
  const NSPoint point = convertPointToBackingInternal(
      flipWindowPointToView(info ? info->draggingLocation() : NSPoint{}));
  mouseEvent = client::osr_view::MouseEventAt(
      client::osr_view::TruncateToInt(point.x), client::osr_view::TruncateToInt(point.y),
      device_scale_factor_, client::osr_view::ModifierKeyFlags(NSEvent::currentModifierFlags()));
}

NSDragOperation BrowserOpenGLView::draggingEntered(NSDraggingInfo* info) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser || !info) return NSDragOperationNone;

  CefRefPtr<CefDragData> dragData;
  if (current_drag_data_) {
    // This view's own drag came back: the page gets its data without the
    // file contents, and the pasteboard is not read.
    dragData = current_drag_data_->Clone();
    dragData->ResetFileContents();
  } else {
    dragData = CefDragData::Create();
    populateDropData(dragData, info->draggingPasteboard());
  }

  const CefBrowserHost::DragOperationsMask mask =
      ToCefOperations(info->draggingSourceOperationMask());
  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, info);
  browser->GetHost()->DragTargetDragEnter(dragData, mouseEvent, mask);
  getMouseEvent(mouseEvent, info);
  browser->GetHost()->DragTargetDragOver(mouseEvent, mask);

  current_drag_op_ = NSDragOperationCopy;
  return current_drag_op_;
}

NSDragOperation BrowserOpenGLView::draggingUpdated(NSDraggingInfo* info) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser || !info) return NSDragOperationNone;
  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, info);
  browser->GetHost()->DragTargetDragOver(mouseEvent,
                                         ToCefOperations(info->draggingSourceOperationMask()));
  return current_drag_op_;
}

void BrowserOpenGLView::draggingExited(NSDraggingInfo*) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (browser) browser->GetHost()->DragTargetDragLeave();
}

BOOL BrowserOpenGLView::prepareForDragOperation(NSDraggingInfo*) { return YES; }

BOOL BrowserOpenGLView::performDragOperation(NSDraggingInfo* info) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser || !info) return NO;
  CefMouseEvent mouseEvent;
  getMouseEvent(mouseEvent, info);
  browser->GetHost()->DragTargetDrop(mouseEvent);
  return YES;
}

void BrowserOpenGLView::populateDropData(CefRefPtr<CefDragData> data, NSPasteboard* pasteboard) {
  if (!data || !pasteboard) return;
  NSArray* types = pasteboard->types();
  auto offers = [types](const char* type) {
    for (NSObject* offered : types->objects()) {
      if (static_cast<NSString*>(offered)->string() == type) return true;
    }
    return false;
  };

  if (offers(NSStringPboardType)) {
    NSString* text = pasteboard->stringForType(NSStr(NSStringPboardType));
    data->SetFragmentText(text ? text->string() : std::string());
  }

  if (offers(NSFilenamesPboardType)) {
    // Any property list may arrive: only an array's strings are paths.
    auto* files =
        dynamic_cast<NSArray*>(pasteboard->propertyListForType(NSStr(NSFilenamesPboardType)));
    if (!files) return;
    NSFileManager* fileManager = NSFileManager::defaultManager();
    for (NSObject* entry : files->objects()) {
      auto* path = dynamic_cast<NSString*>(entry);
      if (path && fileManager->fileExistsAtPath(path)) data->AddFile(path->string(), CefString());
    }
  }
}
