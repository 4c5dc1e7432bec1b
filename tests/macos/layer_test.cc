// Quartz colours and layers, and how views and layers follow a view's size.
#include <gtest/gtest.h>

#include "AppKit/AppKit.h"
#include "QuartzCore/CALayer.h"

namespace {

// Checks constant and copied colours, a layer's hold on its colour, and how subviews and layers
// are resized with their view. ExpectRect compares two rectangles and prints the actual one when
// they differ. Each AutoresizeCase pairs a mask with the frame it should give, and
// AutoresizingTest applies it to a subview and a layer of the same view, so both must follow one
// rule. Further tests cover nested views and the layer a view makes for itself or is given.
void ExpectRect(NSRect actual, NSRect expected) {
  EXPECT_TRUE(NSEqualRects(actual, expected))
      << "[" << actual.origin.x << "," << actual.origin.y << "," << actual.size.width << ","
      << actual.size.height << "]";
}

TEST(CGColorTest, ConstantColoursAreTheSystemsAndCopiesAreTheCallers) {
  NSAutoreleasePool pool;
  CGColorRef white = CGColorGetConstantColor(kCGColorWhite);
  ASSERT_NE(white, nullptr);
  // Asking twice gives the same object, so constant colours can be compared by pointer.
  EXPECT_EQ(white, CGColorGetConstantColor(kCGColorWhite));
  EXPECT_EQ(CGColorGetConstantColor(NSStr("kCGColorChartreuse")), nullptr);
  EXPECT_EQ(CGColorGetConstantColor(nullptr), nullptr);
  // A name is matched by its text, as a CFString compares.
  EXPECT_EQ(CGColorGetConstantColor(NSStr("kCGColorWhite")), white);
  CGColorRelease(white);  // a constant colour outlives its releases
  EXPECT_EQ(CGColorGetComponents(white)[0], 1.0);

  // The copy belongs to the caller with a count of 1 and has to be released here.
  CGColorRef half = CGColorCreateCopyWithAlpha(white, 0.5);
  ASSERT_NE(half, white);
  const CGFloat* components = CGColorGetComponents(half);
  // Red, green and blue, with alpha as the fourth.
  EXPECT_EQ(CGColorGetNumberOfComponents(half), 4u);
  EXPECT_EQ(components[0], 1.0);
  EXPECT_EQ(components[1], 1.0);
  EXPECT_EQ(components[2], 1.0);
  EXPECT_EQ(CGColorGetAlpha(half), 0.5);
  EXPECT_EQ(CGColorGetRetainCount(half), 1);
  // The constant is shared, so making a copy must leave its own alpha at 1.
  EXPECT_EQ(CGColorGetAlpha(CGColorGetConstantColor(kCGColorWhite)), 1.0);
  CGColorRelease(half);

  EXPECT_EQ(CGColorCreateCopyWithAlpha(nullptr, 1.0), nullptr);
  // An alpha outside the range is limited to it: 7 becomes 1.
  CGColorRef clamped = CGColorCreateCopyWithAlpha(CGColorGetConstantColor(kCGColorBlack), 7);
  EXPECT_EQ(CGColorGetAlpha(clamped), 1.0);
  CGColorRelease(clamped);
}

TEST(CALayerTest, KeepsItsColourAndLetsItGoWithItself) {
  NSAutoreleasePool pool;
  CGColorRef colour = CGColorCreateGenericRGB(0.2, 0.4, 0.6, 1);
  CALayer* layer = new CALayer();
  layer->setBackgroundColor(colour);
  // One reference from creating the colour and one taken by the layer.
  EXPECT_EQ(CGColorGetRetainCount(colour), 2);
  CGColorRelease(colour);  // the layer's reference keeps it
  EXPECT_EQ(CGColorGetComponents(layer->backgroundColor())[1], 0.4);
  // Gives up the last reference to `colour`, which must not be used after this line.
  layer->setBackgroundColor(nullptr);
  layer->setBackgroundColor(CGColorGetConstantColor(kCGColorClear));
  EXPECT_FALSE(layer->isOpaque());
  EXPECT_EQ(layer->autoresizingMask(), kCALayerNotSizable);
  layer->release();
}

// One autoresizing rule for subviews and layers: a frame of (10, 20, 100, 50)
// in a 200 x 100 container that grows to 260 x 80.
struct AutoresizeCase {
  // Used for the view as it is and for the layer through a cast, so the bits of both kinds of mask
  // have to agree.
  NSUInteger mask;
  NSRect expected;
};

class AutoresizingTest : public testing::TestWithParam<AutoresizeCase> {};

TEST_P(AutoresizingTest, SubviewsAndLayersFollowTheirViewByTheirMask) {
  NSAutoreleasePool pool;
  const AutoresizeCase& c = GetParam();
  // The origin (5, 5) must not show in any result: frames of subviews and layers are relative to
  // this view.
  NSView* view = (new NSView())->initWithFrame(NSMakeRect(5, 5, 200, 100));
  NSView* subview = (new NSView())->initWithFrame(NSMakeRect(10, 20, 100, 50));
  subview->setAutoresizingMask(c.mask);
  view->addSubview(subview);
  // The view holds its own reference from addSubview on, so the test gives up the one it got from
  // new.
  subview->release();
  CALayer* layer = CALayer::layer();
  layer->setFrame(NSMakeRect(10, 20, 100, 50));
  layer->setAutoresizingMask(static_cast<CAAutoresizingMask>(c.mask));
  view->setLayer(layer);

  // The width grows by 60 and the height shrinks by 20. The mask decides which parts of the frame
  // take up these differences.
  view->setFrameSize(NSMakeSize(260, 80));
  ExpectRect(subview->frame(), c.expected);
  ExpectRect(layer->frame(), c.expected);
  // A move without a new size resizes nothing.
  view->setFrameOrigin(NSMakePoint(0, 0));
  ExpectRect(subview->frame(), c.expected);
  view->release();
}

// Flexible parts along one axis share the change. With left margin and width flexible, each takes
// half of 60: x goes from 10 to 40 and the width from 100 to 130. With height and upper margin
// flexible, each takes half of -20, so the height goes from 50 to 40 and y stays 20.
INSTANTIATE_TEST_SUITE_P(
    Masks, AutoresizingTest,
    testing::Values(
        AutoresizeCase{NSViewNotSizable, NSMakeRect(10, 20, 100, 50)},
        AutoresizeCase{NSViewWidthSizable | NSViewHeightSizable, NSMakeRect(10, 20, 160, 30)},
        AutoresizeCase{NSViewMinXMargin | NSViewMaxYMargin, NSMakeRect(70, 20, 100, 50)},
        AutoresizeCase{NSViewMinXMargin | NSViewWidthSizable | NSViewMinYMargin,
                       NSMakeRect(40, 0, 130, 50)},
        AutoresizeCase{NSViewHeightSizable | NSViewMaxYMargin, NSMakeRect(10, 20, 100, 40)}));

TEST(AutoresizingTest, ASizeNeverGoesBelowZeroAndNestedViewsFollowInTurn) {
  NSAutoreleasePool pool;
  NSView* view = (new NSView())->initWithFrame(NSMakeRect(0, 0, 100, 100));
  NSView* child = (new NSView())->initWithFrame(NSMakeRect(0, 0, 100, 100));
  NSView* grandchild = (new NSView())->initWithFrame(NSMakeRect(0, 0, 100, 100));
  child->setAutoresizingMask(NSViewWidthSizable | NSViewHeightSizable);
  // Only the width is flexible, so the height stays 100 even when the child shrinks to 40.
  grandchild->setAutoresizingMask(NSViewWidthSizable);
  view->addSubview(child);
  child->addSubview(grandchild);
  child->release();
  grandchild->release();
  // One call reaches both levels: resizing the child resizes the grandchild in its turn.
  view->setFrameSize(NSMakeSize(300, 40));
  ExpectRect(child->frame(), NSMakeRect(0, 0, 300, 40));
  ExpectRect(grandchild->frame(), NSMakeRect(0, 0, 300, 100));
  view->setFrameSize(NSMakeSize(0, 0));
  ExpectRect(child->frame(), NSMakeRect(0, 0, 0, 0));
  view->release();
}

TEST(NSViewLayerTest, WantsLayerMakesABackingLayerOnlyWhenTheViewHasNone) {
  NSAutoreleasePool pool;
  NSView* view = (new NSView())->initWithFrame(NSMakeRect(0, 0, 120, 80));
  EXPECT_EQ(view->layer(), nullptr);
  view->setWantsLayer(true);
  ASSERT_NE(view->layer(), nullptr);
  ExpectRect(view->layer()->frame(), NSMakeRect(0, 0, 120, 80));
  // The layer the view made for itself takes the view's new size.
  view->setFrameSize(NSMakeSize(60, 40));
  ExpectRect(view->layer()->frame(), NSMakeRect(0, 0, 60, 40));

  CALayer* hosted = CALayer::layer();
  // Takes the place of the layer the view had made.
  view->setLayer(hosted);
  EXPECT_EQ(hosted->retainCount(), 2u);  // the pool's and the view's
  view->setWantsLayer(true);
  EXPECT_EQ(view->layer(), hosted);  // kept
  EXPECT_TRUE(view->wantsLayer());
  view->release();
  // The view gave up its reference when it went; the pool's keeps `hosted` valid for this check.
  EXPECT_EQ(hosted->retainCount(), 1u);
}

}  // namespace
