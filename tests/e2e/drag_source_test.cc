// Drags out of the off-screen view, through the browser stand-in: the
// promised pasteboard types and their data, promised files (never over or
// through a name already taken), and the end of a drag.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/e2e/view_scenario.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace orv_test {
namespace {

// The view in a window whose origin is (100, 50) on the screen.
const char kView[] =
    R"({"do":"view","frame":[0,0,400,300],"window":{"origin":[100,50],"number":3}})";

// The data goes in as raw JSON, so the caller passes a whole object and does its own escaping. The
// default mask 17 is 1 | 16, two operations allowed at once.
std::string Drag(const std::string& data, int allowed = 17) {
  return R"({"do":"drag","data":)" + data + R"(,"allowed":)" + std::to_string(allowed) +
         R"(,"point":[10,20]})";
}

std::string Read(const std::string& type) {
  return R"({"do":"pasteboard_read","type":")" + type + R"("})";
}

Json::Value Types(ViewRun& view, int line) {
  const std::vector<Json::Value>& lines = view.Of(line);
  return lines.empty() ? Json::Value() : lines.back()["pasteboard"]["types"];
}

Json::Value ReadOf(ViewRun& view, int line) {
  const std::vector<Json::Value>& lines = view.Of(line);
  return lines.empty() ? Json::Value() : lines.back()["pasteboard_data"];
}

// A file that cannot be opened leaves the stream failed and gives "(missing)". Copying the buffer
// does not touch the state of the input stream, so an empty file still gives "", and the two cases
// stay apart.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return in ? text.str() : "(missing)";
}

// One drag with a link, a title and a text is followed from its start to after its end. The reads
// come between the two, since the data is promised and made when a type is asked for; the last
// read and the last mask query show what the end of the drag takes away.
TEST(DragSourceTest, LinkWithTextOffersItsTypesInOrderAndEachOnRequest) {
  ViewRun view = RunView({
      kView,
      Drag(
          R"({"link_url":"https://example.test/a?b=1","link_title":"Title","fragment_text":"Some text"})"),
      R"({"do":"pasteboard"})",
      Read("Apple URL pasteboard type"),
      Read("public.url-name"),
      Read("org.CEF.drag-dummy-type"),
      Read("public.utf8-plain-text"),  // registered for drops, not offered
      R"({"do":"call","method":"draggingSession:sourceOperationMaskForDraggingContext:","args":[0]})",
      R"({"do":"call","method":"draggingSession:sourceOperationMaskForDraggingContext:","args":[1]})",
      R"({"do":"drag_end","point":[0,0],"operation":0})",
      Read("NSStringPboardType"),  // offered, but asked for after the drag ended
      R"({"do":"call","method":"draggingSession:sourceOperationMaskForDraggingContext:","args":[0]})",
  });
  // The drag image goes out before the command's result. The image and the made-up mouse event
  // both carry the point that Drag() passes, (10, 20), and the event names window 3 from kView.
  EXPECT_EQ(view.Of(2), Lines({R"({"drag_image":{"at":[10.0,20.0],"offset":[0.0,0.0],
      "event":{"type":6,"location":[10.0,20.0],"flags":64,"window":3,"clickCount":1,
      "pressure":1.0},"slide_back":true}})",
                               R"({"result":true})"}));
  // The list is compared as an ordered array: the dummy type comes first, then the link, its title
  // and the text. A change of order fails here even if each type is still present.
  EXPECT_EQ(Types(view, 3), ParseJson(R"(["org.CEF.drag-dummy-type","Apple URL pasteboard type",
      "public.url-name","NSStringPboardType"])"));
  EXPECT_EQ(
      ReadOf(view, 4),
      ParseJson(R"({"type":"Apple URL pasteboard type","url":"https://example.test/a?b=1"})"));
  EXPECT_EQ(ReadOf(view, 5), ParseJson(R"({"type":"public.url-name","string":"Title"})"));
  // The dummy type answers with data of zero length, which differs from the "none" that a type
  // without any data gets.
  EXPECT_EQ(ReadOf(view, 6), ParseJson(R"({"type":"org.CEF.drag-dummy-type","data_base64":""})"));
  EXPECT_EQ(ReadOf(view, 7), ParseJson(R"({"type":"public.utf8-plain-text","none":true})"));
  // The mask given at the start comes back unchanged for both dragging contexts, 0 and 1.
  EXPECT_EQ(ResultOf(view, 8), 17);
  EXPECT_EQ(ResultOf(view, 9), 17);
  // Ending the drag drops its data, so a type that was offered has nothing to give any more, and
  // the mask below falls from 17 to 0.
  EXPECT_EQ(ReadOf(view, 11), ParseJson(R"({"type":"NSStringPboardType","none":true})"));
  EXPECT_EQ(ResultOf(view, 12), 0);
}

// The link and its title are answered separately: text that cannot become a URL leaves the URL
// type empty, but the title is still handed over under its own type.
TEST(DragSourceTest, LinkTextThatMakesNoUrlWritesNothingForTheUrlType) {
  ViewRun view = RunView({
      kView,
      Drag(R"({"link_url":"not a url","link_title":"T"})"),
      Read("Apple URL pasteboard type"),
      Read("public.url-name"),
  });
  EXPECT_EQ(ReadOf(view, 3), ParseJson(R"({"type":"Apple URL pasteboard type","none":true})"));
  EXPECT_EQ(ReadOf(view, 4), ParseJson(R"({"type":"public.url-name","string":"T"})"));
}

TEST(DragSourceTest, PdfFileIsPromisedWithItsTypeAndItsExactBytes) {
  ScratchFolder folder;
  // "%PDF-1.4", a NUL, 0xFF, "\r\n": bytes, not text.
  const std::string base64 = "JVBERi0xLjQA/w0K";
  // The length is passed because the constructor for C strings would stop at the NUL after 8
  // bytes. The 12 are 8 of text, the NUL, 0xFF and the two line end bytes, which is also what the
  // 16 base64 characters decode to.
  const std::string bytes("%PDF-1.4\0\xff\r\n", 12);
  ViewRun view = RunView({
      kView,
      Drag(R"({"file_name":"report.pdf","file_contents_base64":")" + base64 + R"("})"),
      R"({"do":"pasteboard"})",
      Read("Apple files promise pasteboard type"),
      Read("com.adobe.pdf"),
      R"({"do":"promise","destination":"file://)" + folder.path() + R"("})",
  });
  EXPECT_EQ(ResultOf(view, 2), true);
  EXPECT_EQ(Types(view, 3), ParseJson(R"(["org.CEF.drag-dummy-type",
      "Apple files promise pasteboard type","com.adobe.pdf"])"));
  // The promise type carries a list of the promised files' types, not their names; the name first
  // shows up in the answer to the promise command. The contents can also be read straight from the
  // pasteboard, under the file's own type.
  EXPECT_EQ(ReadOf(view, 4), ParseJson(R"({"type":"Apple files promise pasteboard type",
      "plist":["com.adobe.pdf"]})"));
  EXPECT_EQ(ReadOf(view, 5)["data_base64"], base64);
  // A kept promise answers with an array of full paths, here of one element. Comparing the bytes
  // on disk afterwards shows that neither the NUL nor the line end was changed on the way.
  Json::Value paths(Json::arrayValue);
  paths.append(folder.path() + "/report.pdf");
  EXPECT_EQ(ResultOf(view, 6), paths);
  EXPECT_EQ(FileText(folder.path() + "/report.pdf"), bytes);
}

TEST(DragSourceTest, TheExtensionAfterTheLastDotDecidesThePromise) {
  struct Case {
    const char* data;
    const char* types;
  };
  // The extension is what follows the last dot, so "archive.tar.gz" is looked up as "gz". An empty
  // or unknown extension leads to no file promise, and neither does a known one with empty
  // contents. Losing the promise does not affect the rest: README's text is still offered.
  const Case cases[] = {
      {R"({"file_name":"archive.tar.gz","file_contents":"x"})",
       R"(["org.CEF.drag-dummy-type","Apple files promise pasteboard type",
           "org.gnu.gnu-zip-archive"])"},
      // Looked up whole, and /etc/mime.types names no such extension.
      {R"({"file_name":"README","file_contents":"x","fragment_text":"t"})",
       R"(["org.CEF.drag-dummy-type","NSStringPboardType"])"},
      {R"({"file_name":"notes.","file_contents":"x"})", R"(["org.CEF.drag-dummy-type"])"},
      {R"({"file_name":"data.orvunknown","file_contents":"x"})", R"(["org.CEF.drag-dummy-type"])"},
      {R"({"file_name":"empty.pdf","file_contents":""})", R"(["org.CEF.drag-dummy-type"])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    ViewRun view = RunView({kView, Drag(c.data), R"({"do":"pasteboard"})"});
    // The drag starts even when the dummy type is all it has to offer.
    EXPECT_EQ(ResultOf(view, 2), true);
    EXPECT_EQ(Types(view, 3), ParseJson(c.types));
  }
}

// The file name is suggested by the page, so just its last component may count: "../../escape.pdf"
// is written as "escape.pdf" in the destination. A name whose last component is "..", as in
// "dir/..", leaves nothing to write to and is refused.
TEST(DragSourceTest, PromisedFilesStayInTheDestinationFolderOrAreRefused) {
  ScratchFolder folder;
  const std::string destination =
      R"({"do":"promise","destination":"file://)" + folder.path() + R"("})";
  ViewRun view = RunView({
      kView,
      Drag(R"({"file_name":"../../escape.pdf","file_contents":"one"})"),
      destination,
      Drag(R"({"file_name":"/etc/orv-drag-test.pdf","file_contents":"two"})"),
      destination,
      R"({"do":"promise","destination":"https://example.test/folder"})",
      R"({"do":"promise","destination":"/tmp"})",                  // a path is no file URL
      R"({"do":"promise","destination":"file:///tmp/a folder"})",  // no URL at all
      R"({"do":"promise","destination":"file://)" + folder.path() + R"(/missing"})",
      Drag(R"({"file_name":"dir/..","file_contents":"x"})"),
      destination,
      Drag(R"({"file_name":"late.pdf","file_contents":"x"})"),
      R"({"do":"drag_end","point":[0,0],"operation":1})",
      destination,
  });
  Json::Value escape(Json::arrayValue), etc(Json::arrayValue);
  escape.append(folder.path() + "/escape.pdf");
  etc.append(folder.path() + "/orv-drag-test.pdf");
  EXPECT_EQ(ResultOf(view, 3), escape);
  EXPECT_EQ(FileText(folder.path() + "/escape.pdf"), "one");
  // A file at the right path does not rule out a second one elsewhere, so the places that the
  // unshortened names point to are looked at as well.
  EXPECT_EQ(access("/tmp/escape.pdf", F_OK), -1);
  EXPECT_EQ(ResultOf(view, 5), etc);
  EXPECT_EQ(FileText(folder.path() + "/orv-drag-test.pdf"), "two");
  EXPECT_EQ(access("/etc/orv-drag-test.pdf", F_OK), -1);
  for (int line : {6, 7, 8, 9, 11, 14}) EXPECT_EQ(ResultOf(view, line), Json::Value()) << line;
  EXPECT_EQ(access((folder.path() + "/late.pdf").c_str(), F_OK), -1);
}

// A destination that names no folder in full gets no file: not in the root
// folder, not in the stand-in's working folder.
TEST(DragSourceTest, EmptyOrRelativeDestinationsGetNoFile) {
  ScratchFolder folder;
  WriteFile(folder.path() + "/plain-file", "x");
  // The process id keeps apart runs that share the root or the working folder: the test asserts
  // that the name does not exist there, and a file from another run would make it fail.
  const std::string name = "orv-destination-test-" + std::to_string(getpid()) + ".pdf";
  std::vector<std::string> lines = {
      kView, Drag(R"({"file_name":")" + name + R"(","file_contents":"one"})")};
  const char* const destinations[] = {
      "file://", "file://localhost", "file:", "file:relative", "file:./", "file:.."};
  for (const char* destination : destinations)
    lines.push_back(R"({"do":"promise","destination":")" + std::string(destination) + R"("})");
  // The last destination exists but is a regular file, so nothing can be put inside it.
  lines.push_back(R"({"do":"promise","destination":"file://)" + folder.path() + R"(/plain-file"})");
  ViewRun view = RunView(lines);
  for (size_t line = 3; line <= lines.size(); ++line)
    EXPECT_EQ(ResultOf(view, static_cast<int>(line)), Json::Value()) << lines[line - 1];
  // These are the places a careless join would reach: the root for an empty path, the working
  // folder for "relative" forms, its parent for "file:..", and the scratch folder that holds the
  // plain file.
  for (const std::string& path : {"/" + name, name, "../" + name, folder.path() + "/" + name})
    EXPECT_EQ(access(path.c_str(), F_OK), -1) << path;
}

// Each case puts something different under the name the file would get. The file must then go to
// the first free numbered name beside it, with the planted entry, and whatever it links to, left
// alone.
TEST(DragSourceTest, APromisedFileNeverReplacesOrGoesThroughWhatItsNameNames) {
  ScratchFolder outside, drop;
  const std::string target = outside.path() + "/target.txt";
  const std::string missing = outside.path() + "/missing.txt";
  std::ofstream(target) << "outside";
  // Each destination folder already holds something called report.pdf.
  const auto plant_file = [](const std::string& path) {
    // The shift binds tighter than the conditional, so the stream is written first and then
    // tested. The result is 0 or -1 to match symlink(), link() and mkfifo(), which lets one
    // assertion check all the planters.
    return std::ofstream(path) << "mine" ? 0 : -1;
  };
  const struct {
    const char* folder;
    std::function<int(const std::string& taken)> plant;  // 0 when planted
    const char* answered;
  } cases[] = {
      {"link", [&](const std::string& taken) { return symlink(target.c_str(), taken.c_str()); },
       "report (1).pdf"},
      {"dangling",
       [&](const std::string& taken) { return symlink(missing.c_str(), taken.c_str()); },
       "report (1).pdf"},
      {"hard", [&](const std::string& taken) { return link(target.c_str(), taken.c_str()); },
       "report (1).pdf"},
      {"file", plant_file, "report (1).pdf"},
      {"fifo", [](const std::string& taken) { return mkfifo(taken.c_str(), 0600); },
       "report (1).pdf"},
      {"numbered",
       [&](const std::string& taken) {
         // The single | makes both calls run, where || would stop after a failure and && after a
         // success; the result is 0 just when both files were planted. Cutting 4 characters
         // removes ".pdf", so "report.pdf" gives "report (1).pdf" and the next free number is 2.
         return plant_file(taken) | plant_file(taken.substr(0, taken.size() - 4) + " (1).pdf");
       },
       "report (2).pdf"},
  };
  // One held drag answers the promises for all the folders, so a promise must not use up the data.
  std::vector<std::string> lines = {kView,
                                    Drag(R"({"file_name":"report.pdf","file_contents":"page"})")};
  for (const auto& c : cases) {
    const std::string folder = drop.path() + "/" + c.folder;
    // A folder per case keeps the numbering independent; in a shared one, the copies from earlier
    // cases would push the later numbers up.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(c.plant(folder + "/report.pdf"), 0) << c.folder;
    lines.push_back(R"({"do":"promise","destination":"file://)" + folder + R"("})");
  }
  ViewRun view = RunView(lines);  // a FIFO opened for writing would block here
  // The promises were added in the order of the cases after two opening lines, so case i is
  // answered on line i + 3.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string folder = drop.path() + "/" + cases[i].folder;
    SCOPED_TRACE(folder);
    Json::Value answered(Json::arrayValue);
    answered.append(folder + "/" + cases[i].answered);
    EXPECT_EQ(ResultOf(view, static_cast<int>(i) + 3), answered);
    EXPECT_EQ(FileText(answered[0].asString()), "page");
  }
  // Nothing outside changed, and what was planted is as it was.
  EXPECT_EQ(FileText(target), "outside");
  // Writing through the dangling link would have created this file. For the other two links, the
  // unchanged text of the target shows that nothing was written through them.
  EXPECT_EQ(access(missing.c_str(), F_OK), -1);
  EXPECT_EQ(FileText(drop.path() + "/file/report.pdf"), "mine");
  EXPECT_EQ(FileText(drop.path() + "/numbered/report (1).pdf"), "mine");
  struct stat fifo;
  // lstat() looks at the entry without opening it; reading the FIFO as a file would wait for a
  // writer.
  EXPECT_EQ(lstat((drop.path() + "/fifo/report.pdf").c_str(), &fifo), 0);
  EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
}

// The end point comes in screen coordinates from the bottom left and goes out in view coordinates
// from the top left. It passes through the window origin (100, 50) and is then flipped in the
// height of 300. Operation 17, with both bits set, reaches the page as 1, while 16 and 0 pass
// unchanged.
TEST(DragSourceTest, EndReportsTheOperationAndTheTopLeftViewPoint) {
  ViewRun view = RunView({
      kView,
      Drag(R"({"link_url":"https://example.test/"})"),
      R"({"do":"drag_end","point":[150.7,100.9],"operation":17})",
      Drag(R"({"link_url":"https://example.test/"})"),
      R"({"do":"drag_end","point":[100,50],"operation":16})",
      Drag(R"({"link_url":"https://example.test/"})"),
      R"({"do":"drag_end","point":[99.5,350],"operation":0})",
  });
  // Screen (150.7, 100.9) is window (50.7, 50.9): 249.1 below the view's top.
  EXPECT_EQ(view.Of(3), Lines({R"({"host":"DragSourceEndedAt","x":50,"y":249,"operation":1})",
                               R"({"host":"DragSourceSystemDragEnded"})", R"({"result":null})"}));
  // The window origin itself is the view's bottom left corner: x is 100 - 100 = 0 and y is 300 -
  // (50 - 50) = 300.
  EXPECT_EQ(view.Of(5)[0],
            ParseJson(R"({"host":"DragSourceEndedAt","x":0,"y":300,"operation":16})"));
  // The x of 99.5 is -0.5 in the view and arrives as 0, so the fraction is cut towards zero;
  // rounding down would give -1. The y of 350 is 300 in the window, which is the top edge, 0.
  EXPECT_EQ(view.Of(7)[0], ParseJson(R"({"host":"DragSourceEndedAt","x":0,"y":0,"operation":0})"));
}

// With no browser to tell, the end of the drag is not carried out, so the text and the mask of the
// first drag can still be read after it. The second drag has other text, no link and another mask,
// which makes leftovers from the first one visible.
TEST(DragSourceTest, EndWithoutBrowserSendsNothingAndKeepsTheDragUntilTheNextStarts) {
  ViewRun view = RunView({
      kView,
      Drag(R"({"link_url":"https://example.test/","fragment_text":"kept"})", 1),
      R"({"do":"set","browser":false})",
      R"({"do":"drag_end","point":[0,0],"operation":1})",
      Read("NSStringPboardType"),
      R"({"do":"call","method":"draggingSession:sourceOperationMaskForDraggingContext:","args":[0]})",
      R"({"do":"set","browser":true})",
      Drag(R"({"fragment_text":"new"})", 16),
      R"({"do":"pasteboard"})",
      R"({"do":"call","method":"draggingSession:sourceOperationMaskForDraggingContext:","args":[0]})",
  });
  EXPECT_EQ(view.Of(4), Lines({R"({"result":null})"}));
  EXPECT_EQ(ReadOf(view, 5), ParseJson(R"({"type":"NSStringPboardType","string":"kept"})"));
  EXPECT_EQ(ResultOf(view, 6), 1);
  // The first drag had a link. Its URL types are missing here, so the new data replaced the old
  // instead of being added to it.
  EXPECT_EQ(Types(view, 9), ParseJson(R"(["org.CEF.drag-dummy-type","NSStringPboardType"])"));
  EXPECT_EQ(ResultOf(view, 10), 16);
}

// The pasteboard may ask for promised data after the view that started the drag has been replaced,
// so the data must not depend on that view staying alive.
TEST(DragSourceTest, PromisesOutliveAViewReplacedWhileItsDragIsHeld) {
  ViewRun view = RunView({
      kView,
      Drag(R"({"fragment_text":"still here"})"),
      kView,  // the browser application lets go of the first view
      Read("NSStringPboardType"),
  });
  EXPECT_EQ(ReadOf(view, 4), ParseJson(R"({"type":"NSStringPboardType","string":"still here"})"));
}

TEST(DragSourceTest, DragCommandsRefuseWhatTheyCannotCarryOut) {
  const std::string view = std::string(kView) + "\n";
  const std::string cases[] = {
      R"({"do":"drag","data":{},"allowed":1,"point":[0,0]})",  // no view yet
      view + R"({"do":"drag","data":"text","allowed":1,"point":[0,0]})",
      view + R"({"do":"drag","data":{"file_contents_base64":"no!"},"allowed":1,"point":[0,0]})",
      view + R"({"do":"drag","data":{},"point":[0,0]})",
      view + R"({"do":"pasteboard_read"})",
      view + R"({"do":"promise","destination":3})",
      view + R"({"do":"drag_end","point":[0,0]})",
      view + R"({"do":"drop","phase":"hover","location":[0,0],"pasteboard":{}})",
      view + R"({"do":"drop","phase":"entered","location":[0,0],"pasteboard":"general"})",
      view + R"({"do":"call","method":"setCurrentDragOp:","args":[]})",
  };
  for (const std::string& scenario : cases) {
    HostRun run = RunStandIn(scenario + "\n");
    EXPECT_EQ(run.status, 2) << scenario;
    EXPECT_NE(run.errors.find("scenario line"), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace orv_test
