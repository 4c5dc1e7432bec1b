// The off-screen view's input through the browser stand-in: clicks with the
// popup-release rule, moves, the Shift+right-button rotation, keys with
// text input, and the scroll wheel with its gesture monitor.
#include <gtest/gtest.h>

#include "tests/e2e/view_scenario.h"

namespace orv_test {
namespace {

const char kView[] = R"({"do":"view","frame":[0,0,800,600]})";

TEST(ViewInputTest, ClicksCarryButtonFlagsAndClickCounts) {
  ViewRun view = RunView({
      kView,
      R"({"do":"event","type":1,"location":[10,590]})",
      R"({"do":"event","type":2,"location":[10,590]})",
      R"({"do":"event","type":1,"location":[10,590],"clickCount":2})",
      R"({"do":"event","type":2,"location":[10,590],"clickCount":2})",
      R"({"do":"event","type":25,"location":[10,590],"flags":131072})",  // a fourth button
      R"({"do":"event","type":26,"location":[10,590]})",
      R"({"do":"event","type":3,"location":[10,590]})",
      R"({"do":"event","type":4,"location":[10,590]})",
  });
  auto click = [](int button, bool up, int clicks, int modifiers) {
    Json::Value call = ParseJson(R"({"host":"SendMouseClickEvent"})");
    call["event"] = ParseJson(R"({"x":10,"y":10})");
    call["event"]["modifiers"] = modifiers;
    call["button"] = button;
    call["up"] = up;
    call["clicks"] = clicks;
    return std::vector<Json::Value>{call};
  };
  EXPECT_EQ(view.Of(2), click(0, false, 1, 16));
  EXPECT_EQ(view.Of(3), click(0, true, 1, 16));
  EXPECT_EQ(view.Of(4), click(0, false, 2, 16));
  EXPECT_EQ(view.Of(5), click(0, true, 2, 16));
  // Type 25 maps to button 1 with flag 32, and Shift (131072) adds 2, giving 34. The release
  // carries no Shift, so only 32 remains.
  EXPECT_EQ(view.Of(6), click(1, false, 1, 32 + 2));
  EXPECT_EQ(view.Of(7), click(1, true, 1, 32));
  EXPECT_EQ(view.Of(8), click(2, false, 1, 64));
  EXPECT_EQ(view.Of(9), click(2, true, 1, 64));
}

TEST(ViewInputTest, ReleaseOverAMovedPopupIsDroppedWhenThePressFellOutside) {
  // Shown at (100, 100) from the top, requested 20 to the right.
  const char* moved =
      R"({"do":"view","frame":[0,0,800,600],"popup_shown":[100,100,50,50],"popup_requested":[120,100,50,50]})";
  const char* press_outside = R"({"do":"event","type":1,"location":[10,590]})";
  const char* press_over = R"({"do":"event","type":1,"location":[110,490]})";
  const char* release_over = R"({"do":"event","type":2,"location":[110,490]})";
  {
    // The press at (10, 10) misses the popup. The release at (110, 110) lies on it and the popup
    // is offset by 20, so the view drops the release.
    ViewRun view = RunView({moved, press_outside, release_over});
    EXPECT_EQ(view.Of(2).size(), 1u);
    EXPECT_TRUE(view.Of(3).empty());
  }
  {
    ViewRun view = RunView({moved, press_over, release_over});
    ASSERT_EQ(view.Of(3).size(), 1u);
    // The point is shifted by requested minus shown: 110 + 20 = 130, while y stays 110 because
    // both rectangles start at 100.
    EXPECT_EQ(view.Of(2)[0]["event"], ParseJson(R"({"x":130,"y":110,"modifiers":16})"));
    EXPECT_EQ(view.Of(3)[0]["up"], true);
    EXPECT_EQ(view.Of(3)[0]["event"]["x"], 130);
  }
  {
    const char* in_place =
        R"({"do":"view","frame":[0,0,800,600],"popup_shown":[100,100,50,50],"popup_requested":[100,100,50,50]})";
    ViewRun view = RunView({in_place, press_outside, release_over});
    ASSERT_EQ(view.Of(3).size(), 1u);  // no offset: sent
    EXPECT_EQ(view.Of(3)[0]["up"], true);
  }
}

TEST(ViewInputTest, MovesDragsAndExitsBecomeMouseMoves) {
  ViewRun view = RunView({
      kView,
      R"({"do":"event","type":5,"location":[10,590]})",
      R"({"do":"event","type":6,"location":[10,590]})",
      R"({"do":"event","type":27,"location":[10,590]})",
      R"({"do":"event","type":8,"location":[10,590]})",
      R"({"do":"event","type":9,"location":[10,590],"flags":524288})",
  });
  auto move = [](int modifiers, bool leave) {
    Json::Value call = ParseJson(R"({"host":"SendMouseMoveEvent","event":{"x":10,"y":10}})");
    call["event"]["modifiers"] = modifiers;
    call["leave"] = leave;
    return std::vector<Json::Value>{call};
  };
  EXPECT_EQ(view.Of(2), move(0, false));
  EXPECT_EQ(view.Of(3), move(16, false));
  EXPECT_EQ(view.Of(4), move(32, false));
  // Entering is sent as an ordinary move. Only the exit sets leave, and its Option flag (524288)
  // arrives as 8.
  EXPECT_EQ(view.Of(5), move(0, false));
  EXPECT_EQ(view.Of(6), move(8, true));
}

// Shift matters only at the press: the drag and the move that follow carry no flags and still
// rotate, until the right button is released.
TEST(ViewInputTest, ShiftRightDragRotatesThePictureInsteadOfReachingTheBrowser) {
  for (bool browser : {true, false}) {
    ViewRun view = RunView({
        std::string(R"({"do":"view","frame":[0,0,800,600],"browser":)") +
            (browser ? "true" : "false") + "}",
        R"({"do":"event","type":3,"location":[100,500],"flags":131072})",
        R"({"do":"event","type":7,"location":[110,504]})",  // +10 in x, -4 from the top
        R"({"do":"event","type":5,"location":[110,504]})",
        R"({"do":"event","type":4,"location":[110,504]})",
        R"({"do":"event","type":4,"location":[110,504]})",  // no longer rotating: a click
    });
    EXPECT_TRUE(view.Of(2).empty());
    if (browser) {
      // A step is the distance since the previous event: 110 - 100 = 10 and 96 - 100 = -4. The
      // spin falls by that amount, to -10 and 4.
      EXPECT_EQ(view.Of(3),
                Lines({R"({"renderer":"IncrementSpin","args":[10.0,-4.0],"spin":[-10.0,4.0]})",
                       R"({"needs_display":true})"}));
      // A plain move counts as a step too. It is at the same point, so the step is 0, which shows
      // that the drag updated the last position.
      EXPECT_EQ(view.Of(4),
                Lines({R"({"renderer":"IncrementSpin","args":[0.0,0.0],"spin":[-10.0,4.0]})",
                       R"({"needs_display":true})"}));
      ASSERT_EQ(view.Of(6).size(), 1u);
      EXPECT_EQ(view.Of(6)[0]["host"], "SendMouseClickEvent");
      EXPECT_EQ(view.Of(6)[0]["button"], 2);
    } else {
      // Without a browser the moves do not rotate, yet the rotation had started: its release still
      // resets the spin and redraws.
      EXPECT_TRUE(view.Of(3).empty());
      EXPECT_TRUE(view.Of(4).empty());
      EXPECT_TRUE(view.Of(6).empty());
    }
    EXPECT_EQ(view.Of(5), Lines({R"({"renderer":"SetSpin","args":[0.0,0.0],"spin":[0.0,0.0]})",
                                 R"({"needs_display":true})"}))
        << "browser " << browser;
  }
}

TEST(ViewInputTest, RotationEndAfterDetachOnlyStopsAndRedraws) {
  ViewRun view = RunView({
      kView,
      R"({"do":"event","type":3,"location":[100,500],"flags":131072})",
      R"({"do":"call","method":"detach"})",
      R"({"do":"event","type":4,"location":[100,500]})",
  });
  // After detach there is no renderer to reset, so SetSpin is absent, unlike at the normal end of
  // a rotation.
  EXPECT_EQ(view.Of(4), Lines({R"({"needs_display":true})"}));
}

TEST(ViewInputTest, KeysGoAroundTheTextInputAndReleasesAsKeyUps) {
  ViewRun view = RunView({
      kView,
      R"({"do":"event","type":10,"keyCode":0,"characters":"a","unmodified":"a"})",
      R"({"do":"event","type":11,"keyCode":0,"flags":131072,"characters":"A","unmodified":"a"})",
      R"({"do":"event","type":12,"keyCode":56,"flags":131072})",
      R"({"do":"event","type":12,"keyCode":56})",
      R"({"do":"event","type":12,"keyCode":64})",
      R"({"do":"event","type":11,"keyCode":83,"characters":"€"})",
  });
  // A key press is not sent as a key event directly. The text input handles it between the two
  // host calls, and that order is part of the check.
  EXPECT_EQ(
      view.Of(2),
      Lines({R"({"host":"HandleKeyEventBeforeTextInputClient","type":10,"keyCode":0})",
             R"({"host":"GetNSTextInputContext"})", R"({"text_input":"handleEvent","keyCode":0})",
             R"({"host":"HandleKeyEventAfterTextInputClient","type":10,"keyCode":0})"}));
  auto key_up = [](int native, int modifiers, int character, int unmodified) {
    Json::Value event = ParseJson(
        R"({"type":2,"windows_key_code":0,"is_system_key":0,"focus_on_editable_field":0})");
    event["native_key_code"] = native;
    event["modifiers"] = modifiers;
    event["character"] = character;
    event["unmodified_character"] = unmodified;
    Json::Value call = ParseJson(R"({"host":"SendKeyEvent"})");
    call["event"] = event;
    return std::vector<Json::Value>{call};
  };
  EXPECT_EQ(view.Of(3), key_up(0, 2, 0x41, 0x61));
  EXPECT_TRUE(view.Of(4).empty());  // pressing Shift sends nothing
  // Type 12 does not say whether the key went up or down. With the Shift flag now clear, key 56
  // counts as released, and having no characters it sends 0 for both.
  EXPECT_EQ(view.Of(5), key_up(56, 0, 0, 0));
  EXPECT_TRUE(view.Of(6).empty());                    // not a modifier key: a press
  EXPECT_EQ(view.Of(7), key_up(83, 512, 0x20AC, 0));  // keypad 1, a UTF-16 unit
}

TEST(ViewInputTest, ScrollGestureMonitorLivesFromBeganToEnded) {
  ViewRun view = RunView({
      kView,
      R"({"do":"event","type":22,"phase":1,"deltaY":-3,"location":[10,590]})",
      R"({"do":"event","type":22,"phase":1,"deltaX":2,"location":[10,590]})",
      R"({"do":"event","type":22,"phase":8,"location":[10,590]})",
      R"({"do":"event","type":22,"phase":0,"deltaY":5,"location":[10,590]})",
      R"({"do":"event","type":22,"phase":1,"location":[10,590]})",
      R"({"do":"event","type":22,"phase":16,"location":[10,590],"to_view":false})",
      R"({"do":"event","type":22,"phase":8,"location":[10,590]})",
  });
  auto wheel = [](int dx, int dy) {
    Json::Value call =
        ParseJson(R"({"host":"SendMouseWheelEvent","event":{"x":10,"y":10,"modifiers":0}})");
    call["deltaX"] = dx;
    call["deltaY"] = dy;
    return call;
  };
  // The mask is 1 shifted left by 22, the scroll wheel event type, so the monitor is asked for no
  // other events.
  Json::Value added = ParseJson(R"({"monitor":"added","mask":4194304})");
  Json::Value removed = ParseJson(R"({"monitor":"removed"})");
  EXPECT_EQ(view.Of(2), (std::vector<Json::Value>{added, wheel(0, -3)}));
  EXPECT_EQ(view.Of(3), (std::vector<Json::Value>{wheel(2, 0)}));  // no second monitor
  // The end reaches the browser from the monitor, then from the view.
  EXPECT_EQ(view.Of(4), (std::vector<Json::Value>{wheel(0, 0), removed, wheel(0, 0)}));
  EXPECT_EQ(view.Of(5), (std::vector<Json::Value>{wheel(0, 5)}));
  // A new start after the end adds a monitor again, so the removal above also cleared the view's
  // record of it.
  EXPECT_EQ(view.Of(6), (std::vector<Json::Value>{added, wheel(0, 0)}));
  // Cancelled outside the view: only the monitor sees it.
  EXPECT_EQ(view.Of(7), (std::vector<Json::Value>{wheel(0, 0), removed}));
  // The cancel has already removed the monitor, so this late end is sent once, by the view, and
  // nothing is removed twice.
  EXPECT_EQ(view.Of(8), (std::vector<Json::Value>{wheel(0, 0)}));
}

TEST(ViewInputTest, ScrollMonitorIsInstalledWithoutBrowserAndHoldsAReplacedView) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,800,600],"browser":false})",
      R"({"do":"event","type":22,"phase":1})",
      R"({"do":"view","frame":[0,0,800,600]})",
      // The old view, detached, still ends its gesture; the new one sends.
      R"({"do":"event","type":22,"phase":8,"location":[10,590]})",
  });
  // Having no browser suppresses the wheel event but not the monitor.
  EXPECT_EQ(view.Of(2), Lines({R"({"monitor":"added","mask":4194304})"}));
  // One end event reaches two views. The monitor still refers to the old view, which removes it
  // without a host call. The single wheel line comes from the new view, which has no monitor of
  // its own.
  EXPECT_EQ(
      view.Of(4),
      Lines(
          {R"({"monitor":"removed"})",
           R"({"host":"SendMouseWheelEvent","event":{"x":10,"y":10,"modifiers":0},"deltaX":0,"deltaY":0})"}));
}

}  // namespace
}  // namespace orv_test
