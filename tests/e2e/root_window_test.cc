// The window delegate of a root window, through the browser stand-in: the
// two-step close, force close, cleanup with and without the browser gone,
// twice and without a close, focus and visibility, navigation and the
// address field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/view_scenario.h"

namespace orv_test {
namespace {

// The record expected once cleanup has run: the root window no longer holds its window, and that
// window is destroyed. Comparisons with kReleased are ordered, so a delegate released before its
// cleanup finished would fail them.
const char kCleanup[] = R"({"root_window":"cleanup","window":null,"window_destroyed":true})";
const char kReleased[] = R"({"released":"RootWindowDelegate"})";

// Commands count from 1 and Of(n) holds what the nth one produced, so Of(2) is the first
// windowShouldClose: and Of(4) the second. The set_root between them marks the browser as closing,
// which turns the answer from false to true.
TEST(RootWindowTest, FirstCloseAsksTheBrowserThenClosesOnceItIsClosing) {
  ViewRun view = RunView({
      R"({"do":"root_window"})",
      R"({"do":"delegate","method":"windowShouldClose:"})",
      R"({"do":"set_root","closing":true})",
      R"({"do":"delegate","method":"windowShouldClose:"})",
      R"({"do":"run_loop"})",
      R"({"do":"set_root","browser_destroyed":true})",
  });
  // The host call is recorded before the result because it happens inside the delegate method. The
  // false result keeps the window open while the browser decides, and force is false so that it
  // still can refuse.
  EXPECT_EQ(view.Of(2), Lines({R"({"host":"CloseBrowser","force":false})", R"({"result":false})"}));
  // The window closes; cleanup: waits for a later pass of the run loop.
  EXPECT_EQ(view.Of(4), Lines({R"({"result":true})"}));
  // The browser had not been destroyed: its keeper hears nothing.
  EXPECT_EQ(view.Of(5), Lines({kCleanup, kReleased}));
  // The browser is marked destroyed only after the delegate was released, so this step has nothing
  // left to report to.
  EXPECT_TRUE(view.Of(6).empty());
}

// The counterpart of the case above: here the browser is gone before the window closes, so cleanup
// is the step that must tell the keeper.
TEST(RootWindowTest, CleanupTellsTheKeeperWhenTheBrowserIsAlreadyDestroyed) {
  ViewRun view = RunView({
      R"({"do":"root_window","browser":false,"browser_destroyed":true})",
      R"({"do":"delegate","method":"windowShouldClose:"})",
      R"({"do":"run_loop"})",
  });
  EXPECT_EQ(view.Of(2), Lines({R"({"result":true})"}));
  // The keeper's notice falls between cleanup and release: the window is already let go, and the
  // delegate still exists to send it.
  EXPECT_EQ(view.Of(3), Lines({kCleanup, R"({"root_window_delegate":"destroyed"})", kReleased}));
}

// The browser is present and not closing, a state in which a plain close gets false and a
// CloseBrowser call. With force_close set, the same call gives true and no CloseBrowser record.
TEST(RootWindowTest, ForceCloseClosesWithoutAskingTheBrowser) {
  ViewRun view = RunView({
      R"({"do":"root_window"})",
      R"({"do":"delegate","method":"force_close"})",
      R"({"do":"delegate","method":"setForce_close:","args":[true]})",
      R"({"do":"delegate","method":"force_close"})",
      R"({"do":"delegate","method":"windowShouldClose:"})",
      R"({"do":"run_loop"})",
  });
  // Read before the setter runs, this pins the default to false; the read in step 4 shows that the
  // setter took effect.
  EXPECT_EQ(ResultOf(view, 2), false);
  EXPECT_EQ(ResultOf(view, 4), true);
  EXPECT_EQ(view.Of(5), Lines({R"({"result":true})"}));
  EXPECT_EQ(view.Of(6), Lines({kCleanup, kReleased}));
}

TEST(RootWindowTest, CleanupEndsTheDelegateOnceAndLetsTheWindowGoEvenWithoutAClose) {
  // A direct cleanup: before the one the close queued: the queued one finds
  // the delegate ended already.
  ViewRun twice = RunView({
      R"({"do":"root_window","browser":false})",
      R"({"do":"delegate","method":"windowShouldClose:"})",
      R"({"do":"delegate","method":"cleanup:"})",
      R"({"do":"run_loop"})",
  });
  // Cleanup does its work inside the direct call, but no release is recorded yet, as the cleanup
  // queued by the close is still pending.
  EXPECT_EQ(twice.Of(3), Lines({kCleanup, R"({"result":null})"}));
  // Only the release appears in this pass. A second kCleanup here would mean that the queued call
  // had repeated the work.
  EXPECT_EQ(twice.Of(4), Lines({kReleased}));
  // No close before: the window is let go with the delegate (no leak).
  ViewRun unclosed = RunView({
      R"({"do":"root_window"})",
      R"({"do":"delegate","method":"cleanup:"})",
      R"({"do":"run_loop"})",
  });
  // With no close there is no queued cleanup, so the release happens within the call, ahead of its
  // result, and the later run loop has nothing to do.
  EXPECT_EQ(unclosed.Of(2), Lines({kCleanup, kReleased, R"({"result":null})"}));
  EXPECT_TRUE(unclosed.Of(3).empty());
}

// Each root differs from the default in one condition: no browser window, no browser, or a browser
// already closing. Any one of them is enough for the first close to return true without a
// CloseBrowser record.
TEST(RootWindowTest, WithoutABrowserToAskTheWindowClosesAtOnce) {
  for (const char* root :
       {R"({"do":"root_window","browser_window":false})", R"({"do":"root_window","browser":false})",
        R"({"do":"root_window","closing":true})"}) {
    ViewRun view = RunView(
        {root, R"({"do":"delegate","method":"windowShouldClose:"})", R"({"do":"run_loop"})"});
    EXPECT_EQ(view.Of(2), Lines({R"({"result":true})"})) << root;
    EXPECT_EQ(view.Of(3), Lines({kCleanup, kReleased})) << root;
  }
}

TEST(RootWindowTest, AReleasedDelegateHearsNoMoreNotifications) {
  ViewRun view = RunView({
      R"({"do":"root_window","browser_window":false})",
      R"({"do":"delegate","method":"windowShouldClose:"})",
      R"({"do":"run_loop"})",
      R"({"do":"notify","name":"NSApplicationDidHideNotification"})",
  });
  EXPECT_EQ(view.Of(3), Lines({kCleanup, kReleased}));
  EXPECT_TRUE(view.Of(4).empty());
}

// Becoming key gives SetFocus true and resigning gives SetFocus false. Once the browser window is
// gone, the same call must still return normally, with only its null result.
TEST(RootWindowTest, FocusFollowsTheKeyWindow) {
  ViewRun view = RunView({
      R"({"do":"root_window"})",
      R"({"do":"delegate","method":"windowDidBecomeKey:"})",
      R"({"do":"delegate","method":"windowDidResignKey:"})",
      R"({"do":"set_root","browser_window":false})",
      R"({"do":"delegate","method":"windowDidBecomeKey:"})",
  });
  EXPECT_EQ(view.Of(2),
            Lines({R"({"browser_window":"SetFocus","focus":true})", R"({"result":null})"}));
  EXPECT_EQ(view.Of(3),
            Lines({R"({"browser_window":"SetFocus","focus":false})", R"({"result":null})"}));
  EXPECT_EQ(view.Of(5), Lines({R"({"result":null})"}));
}

TEST(RootWindowTest, HidingTheApplicationLeavesAWindowInTheDockAlone) {
  ViewRun view = RunView({
      R"({"do":"root_window"})",
      R"({"do":"notify","name":"NSApplicationDidHideNotification"})",
      R"({"do":"notify","name":"NSApplicationDidUnhideNotification"})",
      R"({"do":"set_root","miniaturized":true})",
      R"({"do":"delegate","method":"windowDidMiniaturize:"})",
      R"({"do":"notify","name":"NSApplicationDidHideNotification"})",
      R"({"do":"notify","name":"NSApplicationDidUnhideNotification"})",
      R"({"do":"set_root","miniaturized":false})",
      R"({"do":"delegate","method":"windowDidDeminiaturize:"})",
      R"({"do":"set_root","browser_window":false})",
      R"({"do":"notify","name":"NSApplicationDidHideNotification"})",
      R"({"do":"delegate","method":"windowDidMiniaturize:"})",
  });
  // A notification step records only its effect, while a direct delegate call adds a result line;
  // hence one entry here and two in step 5.
  EXPECT_EQ(view.Of(2), Lines({R"({"browser_window":"Hide"})"}));
  EXPECT_EQ(view.Of(3), Lines({R"({"browser_window":"Show"})"}));
  // Miniaturizing hides it whatever the application does; while it is in
  // the Dock the application's hiding and showing leave it alone.
  EXPECT_EQ(view.Of(5), Lines({R"({"browser_window":"Hide"})", R"({"result":null})"}));
  EXPECT_TRUE(view.Of(6).empty());
  EXPECT_TRUE(view.Of(7).empty());
  // Leaving the Dock shows the browser window again, which the application's unhide in step 7 had
  // not done.
  EXPECT_EQ(view.Of(9), Lines({R"({"browser_window":"Show"})", R"({"result":null})"}));
  // Without a browser window, hiding the application and miniaturizing both have nothing to act
  // on.
  EXPECT_TRUE(view.Of(11).empty());
  EXPECT_EQ(view.Of(12), Lines({R"({"result":null})"}));
}

TEST(RootWindowTest, NavigationControlsReachTheBrowserWhenThereIsOne) {
  ViewRun view = RunView({
      R"({"do":"root_window"})",
      R"({"do":"delegate","method":"goBack:"})",
      R"({"do":"delegate","method":"goForward:"})",
      R"({"do":"delegate","method":"reload:"})",
      R"({"do":"delegate","method":"stopLoading:"})",
      R"({"do":"set_root","browser":false})",
      R"({"do":"delegate","method":"goBack:"})",
      R"({"do":"delegate","method":"takeURLStringValueFrom:","args":["example.com"]})",
  });
  // Listed in the order of the commands: step 2 maps to index 0, GoBack, and step 5 to index 3,
  // StopLoad.
  const std::vector<std::string> operations = {"GoBack", "GoForward", "Reload", "StopLoad"};
  for (int line = 2; line <= 5; ++line) {
    // The two entries are the browser call and the method's result. ASSERT stops the test here,
    // before entry 0 is read from an empty list.
    ASSERT_EQ(view.Of(line).size(), 2u) << line;
    EXPECT_EQ(view.Of(line)[0]["browser"], operations[line - 2]);
  }
  EXPECT_EQ(view.Of(7), Lines({R"({"result":null})"}));
  EXPECT_EQ(view.Of(8), Lines({R"({"result":null})"}));
}

TEST(RootWindowTest, TheAddressFieldAddsASchemeOnlyToAURLWithoutOne) {
  struct Case {
    const char* text;
    const char* loaded;
  };
  const std::vector<Case> cases = {
      {"www.example.com/exam", "http://www.example.com/exam"},
      {"example.com", "http://example.com"},
      {"https://tests.example.org/start?id=7", "https://tests.example.org/start?id=7"},
      {"about:blank", "about:blank"},
      // Not a URL: loaded as typed, the browser reports the failure.
      {"exam login", "exam login"},
      {"example.com/a b", "example.com/a b"},
  };
  std::vector<std::string> lines = {R"({"do":"root_window"})"};
  for (const Case& c : cases) {
    Json::Value command(Json::objectValue);
    command["do"] = "delegate";
    command["method"] = "takeURLStringValueFrom:";
    // The args member does not exist yet; append turns the null value into an array with the text
    // as its single argument.
    command["args"].append(c.text);
    std::string line = Json::FastWriter().write(command);
    line.pop_back();  // the writer's line feed
    lines.push_back(line);
  }
  ViewRun view = RunView(lines);
  for (size_t i = 0; i < cases.size(); ++i) {
    // Step 1 creates the root window, so case 0 is step 2 and case i is step i + 2.
    const std::vector<Json::Value>& out = view.Of(static_cast<int>(i) + 2);
    ASSERT_EQ(out.size(), 2u) << cases[i].text;
    EXPECT_EQ(out[0]["frame"], "LoadURL");
    EXPECT_EQ(out[0]["url"], cases[i].loaded);
  }
}

// A browser exists here but has no main frame to load into, so the method returns without a
// LoadURL record.
TEST(RootWindowTest, WithoutAMainFrameTheAddressLoadsNothing) {
  ViewRun view = RunView({
      R"({"do":"root_window","main_frame":false})",
      R"({"do":"delegate","method":"takeURLStringValueFrom:","args":["example.com"]})",
  });
  EXPECT_EQ(view.Of(2), Lines({R"({"result":null})"}));
}

// In each scenario the last command is the one refused: a call before any root window exists, a
// second close after one was accepted, a call after the release, and an unknown method.
TEST(RootWindowTest, TheStandInRefusesCallsAppKitWouldNotMake) {
  for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
           {R"({"do":"delegate","method":"goBack:"})"},
           {R"({"do":"root_window","browser":false})",
            R"({"do":"delegate","method":"windowShouldClose:"})",
            R"({"do":"delegate","method":"windowShouldClose:"})"},
           {R"({"do":"root_window","browser":false})",
            R"({"do":"delegate","method":"windowShouldClose:"})", R"({"do":"run_loop"})",
            R"({"do":"delegate","method":"force_close"})"},
           {R"({"do":"root_window"})", R"({"do":"delegate","method":"fly:"})"},
       }) {
    std::string scenario;
    for (const std::string& line : lines) scenario += line + "\n";
    HostRun run = RunStandIn(scenario);
    EXPECT_EQ(run.status, 2) << scenario;
    EXPECT_NE(run.errors.find("scenario line " + std::to_string(lines.size())), std::string::npos)
        << run.errors;
  }
}

}  // namespace
}  // namespace orv_test
