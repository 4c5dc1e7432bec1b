// The off-screen view's creation and teardown, in process: what it asks of
// AppKit, and what it lets go of.
#include <gtest/gtest.h>

#include "AppKit/AppKit.h"
#include "cefclient/browser/browser_opengl_view.h"
#include "cefclient/browser/browser_window.h"
#include "cefclient/browser/osr_renderer.h"
#include "tools/recording-browser/browser_host_impl.h"

namespace {

// A browser window whose state the tests can set directly, without a real window. Showing, hiding
// and focusing do nothing.
class TestBrowserWindow : public client::BrowserWindow {
 public:
  void SetBrowser(CefRefPtr<CefBrowser> browser) { browser_ = browser; }
  void SetClosing() { is_closing_ = true; }
  void Show() override {}
  void Hide() override {}
  void SetFocus(bool) override {}
};

TEST(BrowserOpenGLViewTest, CreationAsksForItsPixelFormatTrackingAreaAndDragTypes) {
  // Declared first so that it is destroyed last, after the locals below it.
  NSAutoreleasePool pool;
  // The view receives plain pointers to this window and the renderer, both on the stack, so it has
  // to be released before they go out of scope.
  TestBrowserWindow browser_window;
  client::OsrRenderer renderer{client::OsrRenderer::Settings()};
  NSRect frame = NSMakeRect(5, 6, 300, 200);
  BrowserOpenGLView* view =
      (new BrowserOpenGLView())->initWithFrame(frame, &browser_window, &renderer);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->pixelFormat()->attributes(),
            (std::vector<NSOpenGLPixelFormatAttribute>{80, 5, 12, 32}));
  EXPECT_TRUE(view->wantsBestResolutionOpenGLSurface());
  EXPECT_EQ(view->getDeviceScaleFactor(), 1.0f);
  ASSERT_EQ(view->trackingAreas().size(), 1u);
  NSTrackingArea* area = view->trackingAreas()[0];
  EXPECT_EQ(area->options(), 0x242u);
  EXPECT_TRUE(NSEqualRects(area->rect(), frame));
  EXPECT_EQ(area->owner(), view);
  EXPECT_EQ(area->retainCount(), 2u);  // the view's own and the view's list
  EXPECT_EQ(view->registeredDraggedTypes(),
            (std::vector<std::string>{"org.CEF.drag-dummy-type", "NSStringPboardType",
                                      "NSFilenamesPboardType", "public.utf8-plain-text"}));

  // The browser window holds the browser; the view asks for it each time.
  EXPECT_EQ(view->getBrowser(), nullptr);
  // Setting the browser after the view was created shows that the view does not keep the answer it
  // got before, which was null.
  CefRefPtr<cef_internal::CefBrowserHostImpl> browser = new cef_internal::CefBrowserHostImpl(7);
  browser_window.SetBrowser(browser.get());
  EXPECT_EQ(view->getBrowser()->GetIdentifier(), 7);
  browser_window.SetClosing();
  EXPECT_TRUE(browser_window.IsClosing());
  // After detach the view no longer reaches the browser window, so getBrowser gives null although
  // that window still holds browser 7.
  view->detach();
  EXPECT_EQ(view->getBrowser(), nullptr);
  // Balances the new above; this view was never added to a window that would hold it.
  view->release();
}

TEST(BrowserOpenGLViewTest, ReleasedViewStopsObservingItsWindowsBackingChanges) {
  NSAutoreleasePool pool;
  NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
  // The default center is shared by the whole process, so the test compares with the count at the
  // start and does not assume zero.
  size_t before = center->observerCount();
  TestBrowserWindow browser_window;
  client::OsrRenderer renderer{client::OsrRenderer::Settings()};
  BrowserOpenGLView* view =
      (new BrowserOpenGLView())
          ->initWithFrame(NSMakeRect(0, 0, 10, 10), &browser_window, &renderer);
  NSWindow* window = (new NSWindow())
                         ->initWithContentRect(NSMakeRect(0, 0, 10, 10), NSWindowStyleMaskTitled,
                                               NSBackingStoreBuffered, false);
  window->contentView()->addSubview(view);
  view->release();  // the window's content view holds it
  center->addObserver(view, &BrowserOpenGLView::windowDidChangeBackingProperties,
                      NSWindowDidChangeBackingPropertiesNotification, window);

  // The scale is set before the notification is posted, so the view's handler finds 2 when it asks
  // its window.
  window->setBackingScaleFactor(2);
  center->postNotificationName(NSWindowDidChangeBackingPropertiesNotification, window);
  EXPECT_EQ(view->getDeviceScaleFactor(), 2.0f);

  // The window held the last reference to the view through its content view. The view must remove
  // its own registration while being destroyed, otherwise the count would be one above the
  // starting value and the center would keep a dangling observer.
  window->release();  // the view goes with its window
  EXPECT_EQ(center->observerCount(), before);
}

// The signs are the point here: from 0, an increment of 10 gives -10 and one of -4 gives 4. A
// further 0.5 takes x to -10.5, which float holds exactly, so comparing with EXPECT_EQ works.
TEST(OsrRendererTest, IncrementSpinSubtractsAndSetSpinStores) {
  client::OsrRenderer renderer{client::OsrRenderer::Settings()};
  renderer.IncrementSpin(10, -4);
  EXPECT_EQ(renderer.spin_x(), -10);
  EXPECT_EQ(renderer.spin_y(), 4);
  renderer.IncrementSpin(0.5f, 0.5f);
  EXPECT_EQ(renderer.spin_x(), -10.5f);
  renderer.SetSpin(0, 0);
  EXPECT_EQ(renderer.spin_x(), 0);
  EXPECT_EQ(renderer.spin_y(), 0);
  // With default settings the background is opaque white.
  EXPECT_EQ(renderer.GetBackgroundColor(), 0xFFFFFFFFu);
}

}  // namespace
