// Drags over the off-screen view, through the browser stand-in: what the
// page hears of a drag from elsewhere or of the view's own drag, and what
// the view answers AppKit.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/view_scenario.h"
#include "tests/support/scratch_folder.h"

namespace orv_test {
namespace {

const char kView[] = R"({"do":"view","frame":[0,0,400,300]})";

// The pasteboard is pasted in as JSON: either an object with its contents or the quoted word
// "drag", which stands for the view's own drag. The mask is what the source allows, and the
// location counts from the bottom left.
std::string Drop(const std::string& phase, const std::string& pasteboard, int mask = 1,
                 const char* location = "[10.6,20.2]") {
  return R"({"do":"drop","phase":")" + phase + R"(","location":)" + location + R"(,"mask":)" +
         std::to_string(mask) + R"(,"pasteboard":)" + pasteboard + "}";
}

const char kText[] = R"({"string":"dropped"})";

// Entering reports the page call first and the answer to AppKit last, so the data is in the front
// line. A command that printed nothing gives null.
Json::Value EnteredData(ViewRun& view, int line) {
  const std::vector<Json::Value>& lines = view.Of(line);
  return lines.empty() ? Json::Value() : lines.front()["data"];
}

// The answer to AppKit is a stored operation, not something worked out from the mask. Entering
// sets it to 1, setCurrentDragOp: changes it, and leaving or dropping does not reset it.
TEST(DragTargetTest, EnteringAnswersCopyUntilThePageSetsAnotherOperation) {
  ViewRun view = RunView({
      kView,
      Drop("entered", kText, 16),
      Drop("updated", kText, 16),
      R"({"do":"call","method":"setCurrentDragOp:","args":[16]})",
      Drop("updated", kText, 16),
      Drop("exited", kText, 16),
      Drop("updated", kText, 16),  // the operation outlives the exit
      Drop("entered", kText, 16),
      Drop("prepare", kText, 16),
      Drop("perform", kText, 16),
      Drop("updated", kText, 16),
  });
  // Point (10.6, 20.2) from the bottom is (10, 279) from the top.
  const char* over =
      R"({"host":"DragTargetDragOver","event":{"x":10,"y":279,"modifiers":0},"allowed":16})";
  // Entering tells the page twice, first of the enter and at once of a move over the same point,
  // before the result is returned.
  ASSERT_EQ(view.Of(2).size(), 3u);
  EXPECT_EQ(view.Of(2)[0]["host"], "DragTargetDragEnter");
  EXPECT_EQ(view.Of(2)[0]["event"], ParseJson(R"({"x":10,"y":279,"modifiers":0})"));
  EXPECT_EQ(view.Of(2)[0]["allowed"], 16);
  EXPECT_EQ(view.Of(2)[1], ParseJson(over));
  // The source allows just 16, yet the answer is 1: until the page has set an operation, the mask
  // does not influence it.
  EXPECT_EQ(ResultOf(view, 2), 1);
  EXPECT_EQ(view.Of(3), Lines({over, R"({"result":1})"}));
  EXPECT_EQ(view.Of(4), Lines({R"({"result":null})"}));
  EXPECT_EQ(view.Of(5), Lines({over, R"({"result":16})"}));
  EXPECT_EQ(view.Of(6), Lines({R"({"host":"DragTargetDragLeave"})", R"({"result":null})"}));
  EXPECT_EQ(ResultOf(view, 7), 16);
  // The second enter puts the operation back to 1, although 16 was still in force on the line
  // before.
  EXPECT_EQ(ResultOf(view, 8), 1);
  // Preparing is agreed to without a word to the page; the drop itself goes out with the perform
  // phase.
  EXPECT_EQ(view.Of(9), Lines({R"({"result":true})"}));
  EXPECT_EQ(view.Of(10),
            Lines({R"({"host":"DragTargetDrop","event":{"x":10,"y":279,"modifiers":0}})",
                   R"({"result":true})"}));
  EXPECT_EQ(ResultOf(view, 11), 1);  // no leave after a drop; the operation stays
}

// The list names b.txt before a.txt, so an implementation that sorted the paths would fail.
// Entries that do not exist are left out without spoiling the rest, and the text travels along
// with the files.
TEST(DragTargetTest, FinderDropAddsTheExistingPathsInOrderWithEmptyDisplayNames) {
  orv_test::ScratchFolder scratch;
  const std::string folder = scratch.path();
  std::ofstream(folder + "/b.txt") << "b";
  std::ofstream(folder + "/a.txt") << "a";
  // The third stops at the NUL as a C string: it names nothing.
  const std::string files = R"({"string":"with text","filenames":[")" + folder + R"(/b.txt",")" +
                            folder + R"(/gone.txt",")" + folder + R"(/a.txt\u0000gone",")" +
                            folder + R"(/a.txt"]})";
  ViewRun view = RunView({
      kView,
      Drop("entered", files),
      Drop("entered", R"({"filenames":")" + folder + R"(/a.txt"})"),        // not a list
      Drop("entered", R"({"filenames":{"0":")" + folder + R"(/a.txt"}})"),  // a dictionary
      Drop("entered", R"({"filenames":[]})"),
      Drop("entered",
           R"({"filenames":[3,null,true,[")" + folder + R"(/a.txt"],")" + folder + R"(/a.txt"]})"),
      Drop("entered", R"({"string":"only text"})"),
  });

  Json::Value data = EnteredData(view, 2);
  EXPECT_EQ(data["fragment_text"], "with text");
  EXPECT_EQ(data["is_link"], false);
  Json::Value expected = ParseJson(R"([{"display_name":""},{"display_name":""}])");
  expected[0]["path"] = folder + "/b.txt";
  expected[1]["path"] = folder + "/a.txt";
  EXPECT_EQ(data["files"], expected);
  // A bare string, a dictionary and an empty list all come to no files, and the enter still
  // reaches the page.
  for (int line : {3, 4, 5}) EXPECT_EQ(EnteredData(view, line)["files"].size(), 0u) << line;
  // The accepted path comes last in its list, after a number, a null, a boolean and a nested list.
  // So a bad entry is passed over without ending the walk, and the nested list is not searched.
  Json::Value only_a(Json::arrayValue);
  only_a.append(expected[1]);
  EXPECT_EQ(EnteredData(view, 6)["files"], only_a);  // only strings are paths
  EXPECT_EQ(EnteredData(view, 7)["fragment_text"], "only text");
  EXPECT_EQ(EnteredData(view, 7)["files"].size(), 0u);
}

// The modifiers change between the phases of one drag, and each event must show the keys held at
// that moment, not those of the enter. The last location, (0, 300), is the top left corner and
// becomes (0, 0).
TEST(DragTargetTest, ModifierKeysOfTheMomentAndTheMaskTruncatedTo32Bits) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,400,300],"window":{"scale":2}})",
      R"({"do":"call","method":"resetDeviceScaleFactor"})",
      R"({"do":"set","modifiers":131072})",  // Shift
      Drop("entered", kText, 1, "[100,100]"),
      R"({"do":"set","modifiers":1572864})",  // Command and Option
      Drop("updated", kText, 1, "[100,100]"),
      R"({"do":"set","modifiers":0})",
      R"({"do":"drop","phase":"updated","location":[0,300],"mask":18446744073709551615,"pasteboard":{}})",
  });
  // Backing pixels (200, 400) at scale 2: logical (100, 200), no button flag.
  EXPECT_EQ(view.Of(4)[0]["event"], ParseJson(R"({"x":100,"y":200,"modifiers":2})"));
  // In CEF's event flags, 136 is 128 for Command plus 8 for Option. The Shift flag, 2, from the
  // enter is gone.
  EXPECT_EQ(view.Of(6)[0]["event"], ParseJson(R"({"x":100,"y":200,"modifiers":136})"));
  // The mask sent is 2^64 - 1, and its low 32 bits are 4294967295. The empty pasteboard does not
  // matter here, as an update carries no data.
  EXPECT_EQ(view.Of(8)[0], ParseJson(R"({"host":"DragTargetDragOver","event":{"x":0,"y":0,
      "modifiers":0},"allowed":4294967295})"));
}

// While the view holds a drag of its own, an enter takes the data from that drag and not from the
// pasteboard. The copy for the page loses both the contents and the name of the file, but keeps
// the link, title and text.
TEST(DragTargetTest, OwnDragComingBackIsEnteredWithItsDataWithoutFileContents) {
  ViewRun view = RunView({
      kView,
      R"({"do":"drag","data":{"link_url":"https://example.test/x","link_title":"X",)"
      R"("fragment_text":"own","file_name":"x.pdf","file_contents":"PDF"},"allowed":1,)"
      R"("point":[1,1]})",
      Drop("entered", R"("drag")"),
      // Even with another pasteboard, the held drag is what the page gets.
      Drop("entered", R"({"string":"foreign"})"),
      R"({"do":"drag_end","point":[0,0],"operation":1})",
      Drop("entered", R"({"string":"foreign"})"),
  });
  // Without its file contents the data is a plain link again.
  EXPECT_EQ(EnteredData(view, 3), ParseJson(R"({"is_link":true,
      "link_url":"https://example.test/x","link_title":"X","fragment_text":"own",
      "file_name":"","file_contents_size":0,"files":[]})"));
  EXPECT_EQ(EnteredData(view, 4), EnteredData(view, 3));
  // Once the drag has ended, the same foreign pasteboard is read as usual, which shows that the
  // held data was let go.
  EXPECT_EQ(EnteredData(view, 6)["fragment_text"], "foreign");
}

// With no browser the two phases that answer an operation give 0, which is none, instead of the
// usual 1.
TEST(DragTargetTest, WithoutBrowserNothingReachesThePageAndNothingIsAccepted) {
  ViewRun view = RunView({
      R"({"do":"view","frame":[0,0,400,300],"browser":false})",
      Drop("entered", kText),
      Drop("updated", kText),
      Drop("exited", kText),
      Drop("prepare", kText),
      Drop("perform", kText),
  });
  EXPECT_EQ(view.Of(2), Lines({R"({"result":0})"}));
  EXPECT_EQ(view.Of(3), Lines({R"({"result":0})"}));
  EXPECT_EQ(view.Of(4), Lines({R"({"result":null})"}));
  // Preparing still answers true, so the refusal comes from the perform phase, which answers
  // false.
  EXPECT_EQ(view.Of(5), Lines({R"({"result":true})"}));
  EXPECT_EQ(view.Of(6), Lines({R"({"result":false})"}));
}

}  // namespace
}  // namespace orv_test
