/*
 * Checks the drag data object that carries a link, a text fragment, file contents and a list of
 * files. Writable data comes from Create or Clone; data built directly from a DropData can be
 * marked read-only, and its setters then do nothing. Whether a drag is a link, a fragment or a
 * file is worked out from which fields are filled. File contents leave through a stream writer,
 * and a collecting handler records what arrives there.
 */
#include "include/cef_drag_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libcef/common/drag_data_impl.h"

namespace {

using cef_internal::CefDragDataImpl;
using cef_internal::DropData;

// Keeps what it is given and answers at most |limit| elements.
class CollectingHandler : public CefWriteHandler {
 public:
  // Without an argument the limit is SIZE_MAX, so every write is taken in full.
  explicit CollectingHandler(size_t limit = SIZE_MAX) : limit_(limit) {}

  // The answer counts elements, not bytes, as fwrite does. The limit applies to each call
  // separately: with a limit of 4, ten elements of one byte append 4 bytes and answer 4.
  size_t Write(const void* ptr, size_t size, size_t n) override {
    ++writes;
    const size_t kept = n < limit_ ? n : limit_;
    bytes.append(static_cast<const char*>(ptr), size * kept);
    return kept;
  }
  // Reports failure, as this handler only appends and has no position to move.
  int Seek(int64, int) override { return -1; }
  int64 Tell() override { return static_cast<int64>(bytes.size()); }
  int Flush() override { return 0; }
  bool MayBlock() override { return false; }

  std::string bytes;
  int writes = 0;

 private:
  const size_t limit_;
  IMPLEMENT_REFCOUNTING(CollectingHandler);
};

// Drag data as a page hands it out: read-only, with file contents.
CefRefPtr<CefDragData> PageDrag(const std::string& contents) {
  DropData data;
  data.link_url = "https://example.test/a";
  data.link_title = "A";
  data.fragment_text = "Blüte";
  data.file_name = "report.pdf";
  data.file_contents = contents;
  data.files.push_back({"/tmp/x", "X"});
  // Built from the implementation class, because the drag data that CefDragData::Create gives is
  // writable and starts without file contents.
  return new CefDragDataImpl(data, /*read_only=*/true);
}

std::vector<std::string> FileNames(CefRefPtr<CefDragData> drag) {
  std::vector<CefString> names;
  // GetFileNames appends to the vector, so it starts from an empty one here. Its bool answer is
  // not needed, since no files simply gives an empty result.
  drag->GetFileNames(names);
  return std::vector<std::string>(names.begin(), names.end());
}

TEST(CefDragData, SettersAndGettersRoundTrip) {
  CefRefPtr<CefDragData> drag = CefDragData::Create();
  EXPECT_FALSE(drag->IsReadOnly());
  drag->SetLinkURL("https://example.test/π?q=1");
  drag->SetLinkTitle("Titel “quoted”");
  drag->SetLinkMetadata("meta");
  drag->SetFragmentText("text\nline");
  drag->SetFragmentHtml("<b>text</b>");
  drag->SetFragmentBaseURL("https://example.test/");
  // Given without a display name, while the next file has one; GetFileNames lists the paths in the
  // order added and leaves display names out.
  drag->AddFile("/tmp/a b.txt", "");
  drag->AddFile("/tmp/c.txt", "C");
  EXPECT_EQ(drag->GetLinkURL().ToString(), "https://example.test/π?q=1");
  EXPECT_EQ(drag->GetLinkTitle().ToString(), "Titel “quoted”");
  EXPECT_EQ(drag->GetLinkMetadata().ToString(), "meta");
  EXPECT_EQ(drag->GetFragmentText().ToString(), "text\nline");
  EXPECT_EQ(drag->GetFragmentHtml().ToString(), "<b>text</b>");
  EXPECT_EQ(drag->GetFragmentBaseURL().ToString(), "https://example.test/");
  EXPECT_EQ(FileNames(drag), (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c.txt"}));
  EXPECT_EQ(drag->GetFileName().ToString(), "");
  // With a null writer the call writes nothing and answers the size of the contents, 0 here
  // because none were set.
  EXPECT_EQ(drag->GetFileContents(nullptr), 0u);
}

TEST(CefDragData, GetFileNamesAppendsAndAnswersWhetherThereAreFiles) {
  CefRefPtr<CefDragData> drag = CefDragData::Create();
  std::vector<CefString> names = {"kept"};
  // With no files the answer is false and the caller's vector is left as it was.
  EXPECT_FALSE(drag->GetFileNames(names));
  EXPECT_EQ(names.size(), 1u);
  drag->AddFile("/tmp/a", "A");
  EXPECT_TRUE(drag->GetFileNames(names));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].ToString(), "/tmp/a");
}

TEST(CefDragData, KindFollowsLinkFileContentsAndFileList) {
  struct Case {
    const char* link_url;
    const char* file_contents;
    bool has_files;
    bool link, fragment, file;
  };
  // A link address without contents makes a link, even beside a file list. Contents or files
  // without an address make a file. With none of the three the drag counts as a fragment, so an
  // empty one does too.
  const Case cases[] = {
      {"", "", false, false, true, false},
      {"https://example.test/", "", false, true, false, false},
      {"https://example.test/", "", true, true, false, false},
      {"", "bytes", false, false, false, true},
      {"", "", true, false, false, true},
      // An image with its address is neither.
      {"https://example.test/i.png", "bytes", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "link '" << c.link_url << "' contents '" << c.file_contents
                                    << "' files " << c.has_files);
    DropData data;
    data.link_url = c.link_url;
    data.file_contents = c.file_contents;
    // The display name stays empty, as only the presence of an entry matters for the kind.
    if (c.has_files) data.files.push_back({"/tmp/a", ""});
    CefRefPtr<CefDragData> drag = new CefDragDataImpl(data);
    EXPECT_EQ(drag->IsLink(), c.link);
    EXPECT_EQ(drag->IsFragment(), c.fragment);
    EXPECT_EQ(drag->IsFile(), c.file);
  }
}

TEST(CefDragData, ReadOnlyDataIgnoresEveryChange) {
  CefRefPtr<CefDragData> drag = PageDrag("bytes");
  ASSERT_TRUE(drag->IsReadOnly());
  drag->SetLinkURL("https://changed.test/");
  drag->SetLinkTitle("changed");
  drag->SetFragmentText("changed");
  drag->SetFragmentHtml("changed");
  drag->AddFile("/tmp/changed", "");
  // Ignored like the setters: the name and the 5 bytes of contents are still there below.
  drag->ResetFileContents();
  EXPECT_EQ(drag->GetLinkURL().ToString(), "https://example.test/a");
  EXPECT_EQ(drag->GetLinkTitle().ToString(), "A");
  EXPECT_EQ(drag->GetFragmentText().ToString(), "Blüte");
  // PageDrag sets no HTML, so staying empty is what shows that the setter did nothing.
  EXPECT_EQ(drag->GetFragmentHtml().ToString(), "");
  EXPECT_EQ(FileNames(drag), std::vector<std::string>{"/tmp/x"});
  EXPECT_EQ(drag->GetFileName().ToString(), "report.pdf");
  EXPECT_EQ(drag->GetFileContents(nullptr), 5u);
}

TEST(CefDragData, CloneIsAWritableIndependentCopy) {
  CefRefPtr<CefDragData> original = PageDrag("bytes");
  CefRefPtr<CefDragData> clone = original->Clone();
  // The read-only mark is not carried over; cloning is how a caller gets a version of page data it
  // can change.
  EXPECT_FALSE(clone->IsReadOnly());
  EXPECT_EQ(clone->GetLinkURL().ToString(), "https://example.test/a");
  EXPECT_EQ(clone->GetFragmentText().ToString(), "Blüte");
  EXPECT_EQ(clone->GetFileName().ToString(), "report.pdf");
  EXPECT_EQ(clone->GetFileContents(nullptr), 5u);
  EXPECT_EQ(FileNames(clone), std::vector<std::string>{"/tmp/x"});

  // Changes a text field, the file list and the contents in turn, so that sharing any of them with
  // the original would show below.
  clone->SetFragmentText("changed");
  clone->AddFile("/tmp/y", "");
  clone->ResetFileContents();
  EXPECT_EQ(original->GetFragmentText().ToString(), "Blüte");
  EXPECT_EQ(FileNames(original), std::vector<std::string>{"/tmp/x"});
  EXPECT_EQ(original->GetFileContents(nullptr), 5u);

  // And the other way round: a clone of writable data.
  CefRefPtr<CefDragData> second = clone->Clone();
  // Made after the second clone was taken, so that clone must still hold the title "A" from the
  // page data.
  clone->SetLinkTitle("changed again");
  EXPECT_EQ(second->GetLinkTitle().ToString(), "A");
}

TEST(CefDragData, ResetFileContentsDropsNameAndContentsOnly) {
  // The clone is needed: on the read-only original ResetFileContents would do nothing.
  CefRefPtr<CefDragData> drag = PageDrag("bytes")->Clone();
  drag->ResetFileContents();
  EXPECT_EQ(drag->GetFileName().ToString(), "");
  EXPECT_EQ(drag->GetFileContents(nullptr), 0u);
  // With both an address and contents the drag was neither link nor file. Dropping the contents
  // makes it a link, and the file list that remains does not change that.
  EXPECT_TRUE(drag->IsLink());
  EXPECT_EQ(drag->GetLinkURL().ToString(), "https://example.test/a");
  EXPECT_EQ(drag->GetFragmentText().ToString(), "Blüte");
  EXPECT_EQ(FileNames(drag), std::vector<std::string>{"/tmp/x"});
}

TEST(CefDragData, FileContentsGoIntoAWriterInOneWrite) {
  // The explicit length keeps the zero byte and what follows it: 4 characters, 3 single bytes and
  // 5 more characters make 12. Built from the literal alone, the string would end after 4.
  const std::string contents("%PDF\0\xff\x01 tail", 12);
  CefRefPtr<CefDragData> drag = PageDrag(contents);
  EXPECT_EQ(drag->GetFileContents(nullptr), 12u);

  CefRefPtr<CollectingHandler> handler = new CollectingHandler();
  EXPECT_EQ(drag->GetFileContents(CefStreamWriter::CreateForHandler(handler)), 12u);
  // The contents must arrive in a single call, so a handler does not have to piece them together.
  EXPECT_EQ(handler->writes, 1);
  EXPECT_EQ(handler->bytes, contents);
}

TEST(CefDragData, GetFileContentsAnswersWhatTheWriterTook) {
  // Takes 4 of the 10 bytes offered. GetFileContents must pass on that count and not the full
  // size, so that the caller can notice a short write.
  CefRefPtr<CollectingHandler> short_handler = new CollectingHandler(4);
  EXPECT_EQ(
      PageDrag("0123456789")->GetFileContents(CefStreamWriter::CreateForHandler(short_handler)),
      4u);

  // No contents: nothing is written.
  CefRefPtr<CollectingHandler> handler = new CollectingHandler();
  EXPECT_EQ(CefDragData::Create()->GetFileContents(CefStreamWriter::CreateForHandler(handler)), 0u);
  // The handler is not even called with a size of zero.
  EXPECT_EQ(handler->writes, 0);
}

TEST(CefDragData, BrowserSideReadsEverythingBack) {
  CefRefPtr<CefDragData> drag = CefDragData::Create();
  drag->SetFragmentText("text");
  drag->AddFile("/tmp/a", "");
  drag->AddFile("/tmp/b", "B");
  // The cast relies on Create returning a CefDragDataImpl. The result is stored by value, so it
  // stays usable apart from the drag object.
  const DropData data = static_cast<CefDragDataImpl*>(drag.get())->data();
  EXPECT_EQ(data.fragment_text.ToString(), "text");
  ASSERT_EQ(data.files.size(), 2u);
  EXPECT_EQ(data.files[0].path.ToString(), "/tmp/a");
  // An empty display name is kept as given and not filled in from the path.
  EXPECT_EQ(data.files[0].display_name.ToString(), "");
  EXPECT_EQ(data.files[1].display_name.ToString(), "B");
}

// The platform's drag operations have the same bits; masks pass unchanged.
TEST(CefDragOperations, HaveThePublishedValues) {
  EXPECT_EQ(DRAG_OPERATION_NONE, 0u);
  EXPECT_EQ(DRAG_OPERATION_COPY, 1u);
  EXPECT_EQ(DRAG_OPERATION_LINK, 2u);
  EXPECT_EQ(DRAG_OPERATION_GENERIC, 4u);
  EXPECT_EQ(DRAG_OPERATION_PRIVATE, 8u);
  EXPECT_EQ(DRAG_OPERATION_MOVE, 16u);
  EXPECT_EQ(DRAG_OPERATION_DELETE, 32u);
  EXPECT_EQ(DRAG_OPERATION_EVERY, 0xFFFFFFFFu);
  // Combining two enumerators with | gives an integer, which C++ does not turn back into the enum
  // by itself, hence the cast.
  const cef_drag_operations_mask_t copy_and_move =
      static_cast<cef_drag_operations_mask_t>(DRAG_OPERATION_COPY | DRAG_OPERATION_MOVE);
  EXPECT_EQ(copy_and_move, 17u);
}

}  // namespace
