// The off-screen view through the browser stand-in: creation without a
// browser, the background fill, resizing, the scale factor, focus, edit
// commands and the popup rules.
#include <gtest/gtest.h>

#include "tests/e2e/view_scenario.h"

namespace orv_test {
namespace {

// Drives the view mostly through method calls and checks both the returned value and what the
// host, the focused frame or the background fill reported on the way. Between calls, set commands
// change the surroundings (browser, window, live resize, focused frame), so a result depends on
// the lines before it. A method call writes its result last, null when there is nothing to return,
// and ResultOf picks it up; events write no result. Refused commands are run with RunStandIn
// directly, because RunView expects status 0.
TEST(ViewTest, WithoutBrowserTheViewKeepsItsFrameFillsAndRefusesEverything) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,800,600],"browser":false,"background":4278190335})",
      R"({"do":"call","method":"setFrame:","args":[[0,0,100,100]]})",
      R"({"do":"call","method":"frame"})",
      R"({"do":"call","method":"drawRect:","args":[[10,20,30,40]]})",
      R"({"do":"call","method":"acceptsFirstResponder"})",
      R"({"do":"call","method":"becomeFirstResponder"})",
      R"({"do":"call","method":"resignFirstResponder"})",
      R"({"do":"call","method":"canBecomeKeyView"})",
      R"({"do":"call","method":"undo:"})",
      R"({"do":"call","method":"selectAll:"})",
      R"({"do":"call","method":"inputContext"})",
      R"({"do":"event","type":1,"location":[5,5]})",
      R"({"do":"event","type":10,"keyCode":0,"characters":"a"})",
      R"({"do":"event","type":11,"keyCode":0,"characters":"a"})",
      R"({"do":"event","type":22,"deltaY":3})",
      R"({"do":"event","type":5,"location":[5,5]})",
  });
  // The new frame is ignored without an error: only the result line appears, and the frame read
  // next is still 800 by 600.
  EXPECT_EQ(view.Of(2), Lines({R"({"result":null})"}));
  // The decimals matter: JSON values compare by type first, so 800 would not equal 800.0.
  EXPECT_EQ(ResultOf(view, 3), ParseJson("[0.0,0.0,800.0,600.0]"));
  // Blue 0xFF, alpha byte 0xFF ignored as any other.
  EXPECT_EQ(view.Of(4), Lines({R"({"fill":[10.0,20.0,30.0,40.0],"color":[0.0,0.0,1.0,1.0]})",
                               R"({"result":null})"}));
  for (int line = 5; line <= 8; ++line) EXPECT_EQ(ResultOf(view, line), false) << line;
  for (int line : {9, 10}) EXPECT_EQ(view.Of(line), Lines({R"({"result":null})"})) << line;
  EXPECT_EQ(ResultOf(view, 11), false);
  // The wheel event here has no phase. One that begins a gesture would add a monitor even without
  // a browser, and its line would not be empty.
  for (int line = 12; line <= 16; ++line) EXPECT_TRUE(view.Of(line).empty()) << line;
}

TEST(ViewTest, FillIsTheBackgroundsRgbWithFullAlphaDuringLiveResizeOrWithoutBrowser) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,800,600],"background":2164228096})",  // 0x80FF8000
      R"({"do":"call","method":"drawRect:","args":[[0,0,800,600]]})",
      R"({"do":"set","live_resize":true})",
      R"({"do":"call","method":"drawRect:","args":[[1,2,3,4]]})",
      R"({"do":"set","browser":false})",
      R"({"do":"call","method":"drawRect:","args":[[1,2,3,4]]})",
      R"({"do":"call","method":"detach"})",
      R"({"do":"call","method":"drawRect:","args":[[1,2,3,4]]})",
  });
  EXPECT_EQ(view.Of(2), Lines({R"({"result":null})"}));  // the page is not drawn here
  Json::Value fill = ParseJson(R"({"fill":[1.0,2.0,3.0,4.0]})");
  fill["color"] = ParseJson("[1.0,0.0,0.0,1.0]");
  // Green 0x80 is 128. The division is done in float and then widened, because 128.0 / 255.0 in
  // double differs in the low digits and would not compare equal.
  fill["color"][1] = static_cast<double>(128.0f / 255.0f);
  std::vector<Json::Value> want = {fill, ParseJson(R"({"host":"Invalidate","type":0})"),
                                   ParseJson(R"({"result":null})")};
  // During live resize the view paints the background itself and also asks the host for a new
  // picture with Invalidate.
  EXPECT_EQ(view.Of(4), want);
  // Live resize is still on, but with no browser there is no host to ask, so the fill comes alone.
  EXPECT_EQ(view.Of(6), (std::vector<Json::Value>{fill, ParseJson(R"({"result":null})")}));
  EXPECT_EQ(view.Of(8), Lines({R"({"result":null})"}));  // no renderer: nothing to fill with
}

TEST(ViewTest, SetFrameWithBrowserResizesThenTellsTheHost) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,800,600]})",
      R"({"do":"call","method":"setFrame:","args":[[0,0,400,300]]})",
      R"({"do":"call","method":"frame"})",
  });
  EXPECT_EQ(view.Of(2), Lines({R"({"host":"WasResized"})", R"({"result":null})"}));
  EXPECT_EQ(ResultOf(view, 3), ParseJson("[0.0,0.0,400.0,300.0]"));
}

TEST(ViewTest, ScaleFactorStaysWithinOneToFourAndNotifiesTheHostOfChanges) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,800,600],"window":{"scale":2}})",
      R"({"do":"call","method":"setDeviceScaleFactor:","args":[0.5]})",
      R"({"do":"call","method":"setDeviceScaleFactor:","args":[4.5]})",
      R"({"do":"call","method":"getDeviceScaleFactor"})",
      R"({"do":"call","method":"setDeviceScaleFactor:","args":[2.0]})",
      R"({"do":"call","method":"setDeviceScaleFactor:","args":[2.0]})",
      R"({"do":"call","method":"setDeviceScaleFactor:","args":[4.0]})",
      R"({"do":"call","method":"setDeviceScaleFactor:","args":[1.0]})",
      R"({"do":"call","method":"windowDidChangeBackingProperties:"})",
      R"({"do":"call","method":"getDeviceScaleFactor"})",
      R"({"do":"set","browser":false})",
      R"({"do":"call","method":"setDeviceScaleFactor:","args":[3.0]})",
      R"({"do":"call","method":"getDeviceScaleFactor"})",
      R"({"do":"set","window":null})",
      R"({"do":"call","method":"resetDeviceScaleFactor"})",
      R"({"do":"call","method":"getDeviceScaleFactor"})",
  });
  std::vector<Json::Value> nothing = Lines({R"({"result":null})"});
  std::vector<Json::Value> changed = Lines(
      {R"({"host":"NotifyScreenInfoChanged"})", R"({"host":"WasResized"})", R"({"result":null})"});
  // 0.5 and 4.5 are rejected, not clamped: a clamped 4.5 would have stored 4.0 and notified the
  // host.
  EXPECT_EQ(view.Of(2), nothing);
  EXPECT_EQ(view.Of(3), nothing);
  // Still 1, although the window's scale is 2: the view takes that over only on a reset or a
  // backing change.
  EXPECT_EQ(ResultOf(view, 4), 1.0);
  EXPECT_EQ(view.Of(5), changed);
  EXPECT_EQ(view.Of(6), nothing);
  EXPECT_EQ(view.Of(7), changed);
  EXPECT_EQ(view.Of(8), changed);
  EXPECT_EQ(view.Of(9), changed);  // the window's 2
  EXPECT_EQ(ResultOf(view, 10), 2.0);
  EXPECT_EQ(view.Of(12), nothing);  // stored, nobody to tell
  EXPECT_EQ(ResultOf(view, 13), 3.0);
  EXPECT_EQ(ResultOf(view, 16), 1.0);  // no window: 1
}

TEST(ViewTest, MouseEventsConvertThroughBackingPixelsAndTheScaleFactor) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,800,600],"window":{"scale":2}})",
      R"({"do":"call","method":"resetDeviceScaleFactor"})",
      // View point (100.95, 49.75) from the top: backing (201.9, 99.5).
      R"({"do":"call","method":"getClickPointForEvent:","args":[{"location":[100.95,550.25]}]})",
      R"({"do":"call","method":"getMouseEvent:forEvent:","args":[{"type":6,"location":[100.95,550.25],"flags":1179648}]})",
      R"({"do":"call","method":"convertPointToBackingInternal:","args":[[1.5,2]]})",
      R"({"do":"call","method":"convertRectFromBackingInternal:","args":[[2,4,6,8]]})",
      R"({"do":"call","method":"DeviceToLogical","args":[-3,2.0]})",
      R"({"do":"call","method":"getModifiersForEvent:","args":[{"type":10,"keyCode":76,"flags":262144}]})",
      R"({"do":"call","method":"isKeyPadEvent:","args":[{"type":10,"keyCode":90}]})",
  });
  // The click point is flipped, 600 - 550.25 = 49.75, but keeps its fraction. The near-equal
  // comparison allows for rounding in the arithmetic.
  Json::Value click = ResultOf(view, 3);
  EXPECT_DOUBLE_EQ(click[0].asDouble(), 100.95);
  EXPECT_DOUBLE_EQ(click[1].asDouble(), 49.75);
  // The event's integers drop the fraction, so 100.95 gives 100, not 101. The flags 1179648 are
  // the Command and Shift bits together: Command 128 + left button 16 + Shift 2 = 146.
  EXPECT_EQ(ResultOf(view, 4), ParseJson(R"({"x":100,"y":49,"modifiers":146})"));
  EXPECT_EQ(ResultOf(view, 5), ParseJson("[3.0,4.0]"));
  EXPECT_EQ(ResultOf(view, 6), ParseJson("[1.0,2.0,3.0,4.0]"));
  // -3 / 2 = -1.5 is rounded down to -2; cutting off the fraction would give -1.
  EXPECT_EQ(ResultOf(view, 7), -2);
  // Key 76 counts as keypad, 512, and Control adds 4. Key 90 does not count as keypad.
  EXPECT_EQ(ResultOf(view, 8), 516);
  EXPECT_EQ(ResultOf(view, 9), false);
}

TEST(ViewTest, FocusGoesToTheHostAndEditCommandsToTheFocusedFrame) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,800,600]})",
      R"({"do":"call","method":"acceptsFirstResponder"})",
      R"({"do":"call","method":"becomeFirstResponder"})",
      R"({"do":"call","method":"resignFirstResponder"})",
      R"({"do":"call","method":"undo:"})",
      R"({"do":"call","method":"redo:"})",
      R"({"do":"call","method":"cut:"})",
      R"({"do":"call","method":"copy:"})",
      R"({"do":"call","method":"paste:"})",
      R"({"do":"call","method":"delete:"})",
      R"({"do":"call","method":"selectAll:"})",
      R"({"do":"set","focused_frame":false})",
      R"({"do":"call","method":"copy:"})",
      R"({"do":"call","method":"canBecomeKeyView"})",
  });
  EXPECT_EQ(ResultOf(view, 2), true);
  EXPECT_EQ(view.Of(3), Lines({R"({"host":"SendFocusEvent","focus":true})", R"({"result":true})"}));
  EXPECT_EQ(view.Of(4),
            Lines({R"({"host":"SendFocusEvent","focus":false})", R"({"result":true})"}));
  const char* operations[] = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "SelectAll"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(view.Of(5 + i),
              Lines({std::string(R"({"frame":")") + operations[i] + "\"}", R"({"result":null})"}));
  }
  // With no focused frame the command has nowhere to go and ends quietly instead of failing.
  EXPECT_EQ(view.Of(13), Lines({R"({"result":null})"}));
  EXPECT_EQ(ResultOf(view, 14), true);
}

TEST(ViewTest, PopupShiftAppliesInsideTheShownRectangleOnly) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,800,600],"popup_shown":[100,100,50,50],"popup_requested":[130,90,50,50]})",
      R"({"do":"call","method":"getPopupXOffset"})",
      R"({"do":"call","method":"getPopupYOffset"})",
      R"({"do":"call","method":"applyPopupOffsetToX:andY:","args":[100,100]})",
      R"({"do":"call","method":"applyPopupOffsetToX:andY:","args":[150,120]})",
      R"({"do":"call","method":"applyPopupOffsetToX:andY:","args":[120,150]})",
      R"({"do":"call","method":"isOverPopupWidgetX:andY:","args":[149,149]})",
      // View point (120, 110) from the top is over the popup: moved by (30, -10).
      R"({"do":"call","method":"getMouseEvent:forEvent:","args":[{"location":[120,490]}]})",
      R"({"do":"call","method":"detach"})",
      R"({"do":"call","method":"isOverPopupWidgetX:andY:","args":[120,120]})",
      R"({"do":"call","method":"getPopupXOffset"})",
  });
  // The shift is requested minus shown: 130 - 100 = 30 and 90 - 100 = -10, so it can be negative.
  EXPECT_EQ(ResultOf(view, 2), 30);
  EXPECT_EQ(ResultOf(view, 3), -10);
  EXPECT_EQ(ResultOf(view, 4), ParseJson("[130,90]"));
  // 100 + 50 = 150 is the first x outside, so the point comes back unchanged; 149 is still inside.
  EXPECT_EQ(ResultOf(view, 5), ParseJson("[150,120]"));  // right edge: outside
  EXPECT_EQ(ResultOf(view, 6), ParseJson("[120,150]"));  // bottom edge: outside
  EXPECT_EQ(ResultOf(view, 7), true);
  // The y flip comes before the popup test: 600 - 490 = 110 is inside, while 490 would lie below
  // the popup and not be moved.
  EXPECT_EQ(ResultOf(view, 8), ParseJson(R"({"x":150,"y":100,"modifiers":0})"));
  // Detaching cuts the view off from the popup: (120, 120) was inside before, and the offset drops
  // from 30 to 0.
  EXPECT_EQ(ResultOf(view, 10), false);
  EXPECT_EQ(ResultOf(view, 11), 0);
}

TEST(ViewTest, ViewCommandsRefuseWhatTheyCannotCarryOut) {
  const char* cases[] = {
      R"({"do":"set","browser":false})",    // no view yet
      R"({"do":"call","method":"frame"})",  // no view yet
      R"({"do":"view"})",                   // no frame
      R"({"do":"view","frame":[0,0,1]})",
      R"({"do":"view","frame":[0,0,1,1],"background":-1})",
  };
  // Each command gets a run of its own, so that every refusal is tied to its own status and
  // message.
  for (const char* bad : cases) {
    HostRun run = RunStandIn(std::string(bad) + "\n");
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.errors.find("line 1"), std::string::npos) << run.errors;
  }
  const char* after_view[] = {
      R"({"do":"call","method":"fly:"})",
      R"({"do":"call","method":"setFrame:","args":[]})",
      R"({"do":"event","type":13})",
      R"({"do":"event","type":1,"location":"here"})",
      R"({"do":"set","window":null,"scale":2})",
  };
  for (const char* bad : after_view) {
    HostRun run =
        RunStandIn(std::string(R"({"do":"view","frame":[0,0,10,10]})") + "\n" + bad + "\n");
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.errors.find("line 2"), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace orv_test
