// The warning overlay and the CEF window category, through the browser
// stand-in; what the transcript cannot show (drawing, the colour's
// ownership) in process.
#include <gtest/gtest.h>

#include "QuartzCore/CALayer.h"
#include "Source/warning_overlay.h"
#include "tests/e2e/view_scenario.h"

namespace orv_test {
namespace {

// Checks the overlay from two sides. Two tests hand RunView a list of JSON steps and read back
// what a step wrote by its 1-based position in that list; the third builds a WarningOverlay in
// process, since reference counts and recorded fills need direct access to the objects. That test
// depends on a shared nib loader, which has to be installed before the view is first asked for and
// is cleared afterwards.
TEST(WarningOverlayTest, AWhiteLayerAndASilentButtonCoverTheViewAtEverySize) {
  ViewRun view = RunView({
      R"({"do":"overlay","bounds":[0,0,400,300]})",
      R"({"do":"overlay_resize","size":[1024,200]})",
      R"({"do":"overlay_click","point":[1000,10]})",
      R"({"do":"overlay_click","point":[1024,10]})",
  });
  auto overlay_at = [](double width, double height) {
    Json::Value overlay = ParseJson(R"({"overlay":{"wants_layer":true,
        "layer":{"color":[1.0,1.0,1.0,1.0],"opaque":true,"autoresizing":18},
        "subviews":[{"class":"Invisbutton","autoresizing":18,"action":null}]}})");
    // The zeros are spelled 0.0 to parse as doubles: the comparison is between serialised texts,
    // where a real zero and an integer zero print differently.
    Json::Value frame = ParseJson("[0.0,0.0,0.0,0.0]");
    frame[2] = width;
    frame[3] = height;
    overlay["overlay"]["layer"]["frame"] = frame;
    overlay["overlay"]["subviews"][0]["frame"] = frame;
    return Json::FastWriter().write(overlay);
  };
  // Joins everything the step wrote, so an unexpected extra line fails the comparison too.
  auto written = [&view](int line) {
    std::string text;
    for (const Json::Value& out : view.Of(line)) text += Json::FastWriter().write(out);
    return text;
  };
  EXPECT_EQ(written(1), overlay_at(400, 300));
  EXPECT_EQ(written(2), overlay_at(1024, 200));
  // The click lands on the button, which has no action; nothing follows.
  EXPECT_EQ(view.Of(3), Lines({R"({"hit":"Invisbutton","action":null})"}));
  // After the resize the view spans x from 0 up to but not including 1024, so x = 1000 hits the
  // button and x = 1024 misses.
  EXPECT_EQ(view.Of(4), Lines({R"({"hit":null,"action":null})"}));
}

TEST(WarningOverlayTest, TheCategoryLetsAFrameworkWindowBecomeKeyEvenBorderless) {
  ViewRun view = RunView({R"({"do":"window_call","method":"canBecomeKeyWindow"})"});
  EXPECT_EQ(ResultOf(view, 1), true);
}

TEST(WarningOverlayTest, TheLayerHoldsTheOnlyReferenceToItsColourAndTheButtonDrawsNothing) {
  NSAutoreleasePool pool;
  NSViewController::setNibLoader([](NSViewController*, const std::string&, NSBundle*) {
    return (new NSView())->initWithFrame(NSMakeRect(0, 0, 200, 100));
  });
  WarningOverlay* overlay = new WarningOverlay();
  ASSERT_EQ(overlay->initWithNibName(NSStr("WarningOverlay"), nullptr), overlay);
  NSView* view = overlay->view();
  NSViewController::setNibLoader(nullptr);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->layer(), nullptr);
  // A count of 1 means that whoever created the colour has already given up its own reference.
  EXPECT_EQ(CGColorGetRetainCount(view->layer()->backgroundColor()), 1);
  EXPECT_EQ(view->layer()->retainCount(), 1u);

  NSGraphicsContext* context = NSGraphicsContext::currentContext();
  // The context is shared, so fills left by earlier drawing would otherwise be counted here.
  context->clearFills();
  ASSERT_EQ(view->subviews()->count(), 1u);
  NSView* button = static_cast<NSView*>(view->subviews()->objectAtIndex(0));
  button->drawRect(button->bounds());
  EXPECT_TRUE(context->fills().empty());
  overlay->release();
}

}  // namespace
}  // namespace orv_test
