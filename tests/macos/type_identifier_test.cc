// Well-formed UTF-8 strings, CoreFoundation strings and the type identifiers made from MIME types;
// the window's drag request, screen conversion and made mouse events.
#include <gtest/gtest.h>

#include <string>

#include "AppKit/AppKit.h"

namespace {

std::string IdentifierFor(const char* mime) {
  CFStringRef tag = CFStringCreateWithCString(kCFAllocatorDefault, mime, kCFStringEncodingUTF8);
  CFStringRef identifier = UTTypeCreatePreferredIdentifierForTag(kUTTagClassMIMEType, tag, nullptr);
  CFRelease(tag);
  const std::string text = identifier->string();
  CFRelease(identifier);
  return text;
}

TEST(TypeIdentifierTest, DeclaredMimeTypesGiveTheirIdentifiers) {
  EXPECT_EQ(IdentifierFor("application/pdf"), "com.adobe.pdf");
  EXPECT_EQ(IdentifierFor("Application/PDF"), "com.adobe.pdf");
  EXPECT_EQ(IdentifierFor("text/plain"), "public.plain-text");
  EXPECT_EQ(IdentifierFor("image/png"), "public.png");
  EXPECT_EQ(IdentifierFor("image/jpeg"), "public.jpeg");
  EXPECT_EQ(IdentifierFor("text/html"), "public.html");
  EXPECT_EQ(IdentifierFor("application/zip"), "public.zip-archive");
}

TEST(TypeIdentifierTest, OtherTagsGiveStableDynamicIdentifiers) {
  const std::string one = IdentifierFor("application/x-orv-unknown");
  EXPECT_EQ(one.rfind("dyn.a", 0), 0u);
  EXPECT_EQ(one.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.", 0), std::string::npos);
  EXPECT_EQ(one, IdentifierFor("application/x-orv-unknown"));
  EXPECT_EQ(one, IdentifierFor("APPLICATION/X-ORV-UNKNOWN"));
  EXPECT_NE(one, IdentifierFor("application/x-orv-unknowo"));
  EXPECT_EQ(UTTypeCreatePreferredIdentifierForTag(kUTTagClassMIMEType, nullptr, nullptr), nullptr);
}

TEST(TypeIdentifierTest, CreatedStringsBelongToTheCallerAndCheckTheirEncoding) {
  CFStringRef text = CFStringCreateWithCString(nullptr, "caf\xc3\xa9", kCFStringEncodingUTF8);
  EXPECT_EQ(text->retainCount(), 1u);
  EXPECT_EQ(CFBridgingString(text)->string(), "caf\xc3\xa9");
  CFRelease(text);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "\xc3(", kCFStringEncodingUTF8), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "caf\xc3\xa9", kCFStringEncodingASCII), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
  CFRelease(nullptr);
}

TEST(StringTest, Utf8BytesMustBeWellFormed) {
  NSAutoreleasePool pool;
  EXPECT_EQ(NSString::stringWithUTF8Bytes("caf\xc3\xa9", 5)->string(), "caf\xc3\xa9");
  EXPECT_EQ(NSString::stringWithUTF8Bytes("", 0)->string(), "");
  for (const char* bad : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff"}) {
    EXPECT_EQ(NSString::stringWithUTF8Bytes(bad, std::string(bad).size()), nullptr) << bad;
  }
}

TEST(WindowDragTest, DragRequestReachesTheObserverAndScreenPointsConvert) {
  NSAutoreleasePool pool;
  NSWindow* window =
      (new NSWindow)
          ->initWithContentRect(NSMakeRect(100, 50, 300, 200), 0, NSBackingStoreBuffered, false);
  window->setWindowNumber(7);
  EXPECT_EQ(window->convertScreenToBase(NSMakePoint(110, 70)).x, 10);
  EXPECT_EQ(window->convertScreenToBase(NSMakePoint(110, 70)).y, 20);

  NSEvent* event = NSEvent::mouseEventWithType(NSEventTypeLeftMouseDragged, NSMakePoint(5, 6), 0x40,
                                               12.5, 7, nullptr, 0, 1, 1.0f);
  EXPECT_EQ(event->type(), NSEventTypeLeftMouseDragged);
  EXPECT_EQ(event->modifierFlags(), 0x40u);
  EXPECT_EQ(event->timestamp(), 12.5);
  EXPECT_EQ(event->clickCount(), 1);
  EXPECT_EQ(event->pressure(), 1.0f);

  int requests = 0;
  NSWindow::setDragObserver([&](const NSWindow::DragRequest& request) {
    ++requests;
    EXPECT_EQ(request.window, window);
    EXPECT_EQ(request.event, event);
    EXPECT_EQ(request.at.x, 5);
    EXPECT_TRUE(request.slideBack);
  });
  window->dragImage(nullptr, NSMakePoint(5, 6), NSSize{}, event,
                    NSPasteboard::pasteboardWithName(NSStr(NSDragPboard)), window, true);
  NSWindow::setDragObserver(nullptr);
  window->dragImage(nullptr, NSMakePoint(5, 6), NSSize{}, event, nullptr, window, true);
  EXPECT_EQ(requests, 1);
  window->release();
}

TEST(ApplicationTest, CurrentEventIsHeldUntilReplaced) {
  NSEvent* event = new NSEvent(NSEvent::Fields{});
  NSApp()->setCurrentEvent(event);
  EXPECT_EQ(event->retainCount(), 2u);
  NSApp()->setCurrentEvent(nullptr);
  EXPECT_EQ(event->retainCount(), 1u);
  event->release();
}

}  // namespace
