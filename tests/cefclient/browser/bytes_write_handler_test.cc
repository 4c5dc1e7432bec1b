#include "cefclient/browser/bytes_write_handler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_drag_data.h"
#include "include/cef_stream.h"
#include "libcef/common/drag_data_impl.h"

namespace {

using client::BytesWriteHandler;

// The sizes a handler asks its allocator for, and whether it may have them.
std::vector<size_t> requested_sizes;
bool allocation_fails = false;

void* RecordingReallocate(void* block, size_t size) {
  requested_sizes.push_back(size);
  return allocation_fails ? nullptr : std::realloc(block, size);
}

class BytesWriteHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    requested_sizes.clear();
    allocation_fails = false;
  }

  CefRefPtr<BytesWriteHandler> Make(size_t grow) {
    return new BytesWriteHandler(grow, &RecordingReallocate);
  }
};

size_t WriteText(BytesWriteHandler* handler, const std::string& text) {
  return handler->Write(text.data(), 1, text.size());
}

// The collected data, as the caller reads it.
std::string Contents(BytesWriteHandler* handler) {
  return std::string(static_cast<const char*>(handler->GetStorage()),
                     static_cast<size_t>(handler->Tell()));
}

// The end of the buffer, found by seeking there; the position is restored.
int64 Capacity(BytesWriteHandler* handler) {
  const int64 position = handler->Tell();
  EXPECT_EQ(handler->Seek(0, SEEK_END), 0);
  const int64 capacity = handler->Tell();
  EXPECT_EQ(handler->Seek(position, SEEK_SET), 0);
  return capacity;
}

TEST_F(BytesWriteHandlerTest, GrowsByTheLargerOfStepAndWriteWhenTheEndIsReached) {
  struct Case {
    size_t grow;
    std::vector<std::string> writes;
    std::vector<size_t> allocations;  // the first one is the constructor's
    int64 capacity;
  };
  const Case cases[] = {
      // Filling the buffer exactly grows it; the next 3 bytes fit.
      {8, {"12345678", "abc"}, {8, 16}, 16},
      // A write larger than the step grows by its own size.
      {4, {"0123456789"}, {4, 14}, 14},
      // One byte short of the end: no growth until the end is reached.
      {8, {"1234567"}, {8}, 8},
      {8, {"1234567", "8"}, {8, 16}, 16},
      // No first buffer: each growth is the write's size.
      {0, {"abc", "de"}, {3, 5}, 5},
      // An empty write at the end with no step has nothing to grow by.
      {0, {"abc", ""}, {3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "grow " << c.grow << ", writes " << c.writes.size());
    requested_sizes.clear();
    CefRefPtr<BytesWriteHandler> handler = Make(c.grow);
    std::string expected;
    for (const std::string& write : c.writes) {
      EXPECT_EQ(WriteText(handler, write), write.size());
      expected += write;
    }
    EXPECT_EQ(requested_sizes, c.allocations);
    EXPECT_EQ(Capacity(handler), c.capacity);
    EXPECT_EQ(handler->Tell(), static_cast<int64>(expected.size()));
    EXPECT_EQ(Contents(handler), expected);
  }
}

TEST_F(BytesWriteHandlerTest, WriteAnswersTheElementCountOfWholeElements) {
  CefRefPtr<BytesWriteHandler> handler = Make(16);
  const uint32_t words[3] = {1, 2, 3};
  EXPECT_EQ(handler->Write(words, sizeof(uint32_t), 3), 3u);
  EXPECT_EQ(handler->Tell(), 12);
  EXPECT_EQ(std::memcmp(handler->GetStorage(), words, sizeof(words)), 0);
}

TEST_F(BytesWriteHandlerTest, SeeksWithinTheAllocatedBufferOnly) {
  struct Case {
    int64 start;  // position before the seek, in a buffer of 16
    int64 offset;
    int whence;
    int result;
    int64 position;
  };
  const int64 kMax = std::numeric_limits<int64>::max();
  const int64 kMin = std::numeric_limits<int64>::min();
  const Case cases[] = {
      // From the end the offset's sign does not matter.
      {0, 3, SEEK_END, 0, 13},
      {0, -3, SEEK_END, 0, 13},
      {4, 16, SEEK_END, 0, 0},
      {4, 17, SEEK_END, -1, 4},
      {4, kMin, SEEK_END, -1, 4},
      // From the start: anywhere from 0 to the end of the buffer.
      {4, 16, SEEK_SET, 0, 16},
      {4, 17, SEEK_SET, -1, 4},
      {4, -1, SEEK_SET, -1, 4},
      // From the position.
      {5, -5, SEEK_CUR, 0, 0},
      {5, -6, SEEK_CUR, -1, 5},
      {5, 11, SEEK_CUR, 0, 16},
      {5, 12, SEEK_CUR, -1, 5},
      {5, kMax, SEEK_CUR, -1, 5},
      {5, kMin, SEEK_CUR, -1, 5},
      // Any other origin.
      {5, 0, 3, -1, 5},
      {5, 0, -1, -1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "from " << c.start << " seek " << c.offset << " whence " << c.whence);
    CefRefPtr<BytesWriteHandler> handler = Make(16);
    ASSERT_EQ(handler->Seek(c.start, SEEK_SET), 0);
    EXPECT_EQ(handler->Seek(c.offset, c.whence), c.result);
    EXPECT_EQ(handler->Tell(), c.position);
  }
}

TEST_F(BytesWriteHandlerTest, SeekingBackShortensTheDataAndWritesOverwrite) {
  CefRefPtr<BytesWriteHandler> handler = Make(4);
  WriteText(handler, "abcdef");
  ASSERT_EQ(handler->Seek(-3, SEEK_CUR), 0);
  EXPECT_EQ(Contents(handler), "abc");
  WriteText(handler, "XY");
  EXPECT_EQ(Contents(handler), "abcXY");
}

TEST_F(BytesWriteHandlerTest, BytesSkippedBySeekingReadAsZero) {
  CefRefPtr<BytesWriteHandler> handler = Make(4);
  WriteText(handler, "ab");
  ASSERT_EQ(handler->Seek(2, SEEK_END), 0);  // capacity 4: position 2
  WriteText(handler, "cdefg");               // grows to 9
  // Back and forward over bytes written: they stay.
  ASSERT_EQ(handler->Seek(1, SEEK_SET), 0);
  ASSERT_EQ(handler->Seek(7, SEEK_SET), 0);
  EXPECT_EQ(Contents(handler), "abcdefg");
  ASSERT_EQ(handler->Seek(0, SEEK_END), 0);
  EXPECT_EQ(Contents(handler), std::string("abcdefg\0\0", 9));
}

TEST_F(BytesWriteHandlerTest, FailedGrowthKeepsWhatWasCollected) {
  CefRefPtr<BytesWriteHandler> handler = Make(4);
  ASSERT_EQ(WriteText(handler, "abc"), 3u);
  allocation_fails = true;
  EXPECT_EQ(WriteText(handler, "defgh"), 0u);
  EXPECT_EQ(handler->Tell(), 3);
  EXPECT_EQ(Capacity(handler), 4);
  EXPECT_EQ(Contents(handler), "abc");
  // The next write tries again.
  allocation_fails = false;
  EXPECT_EQ(WriteText(handler, "defgh"), 5u);
  EXPECT_EQ(Contents(handler), "abcdefgh");
}

TEST_F(BytesWriteHandlerTest, FailedFirstAllocationStartsEmptyAndGrowsOnWrite) {
  allocation_fails = true;
  CefRefPtr<BytesWriteHandler> handler = Make(8);
  EXPECT_EQ(handler->Seek(1, SEEK_SET), -1);  // capacity 0
  EXPECT_EQ(handler->Tell(), 0);
  EXPECT_EQ(WriteText(handler, "ab"), 0u);
  allocation_fails = false;
  EXPECT_EQ(WriteText(handler, "ab"), 2u);
  EXPECT_EQ(Capacity(handler), 8);
  EXPECT_EQ(Contents(handler), "ab");
}

TEST_F(BytesWriteHandlerTest, RefusesWritesWhoseSizeCannotBeRepresented) {
  CefRefPtr<BytesWriteHandler> handler = Make(4);
  WriteText(handler, "ab");
  requested_sizes.clear();
  const size_t kHuge = std::numeric_limits<size_t>::max();
  EXPECT_EQ(handler->Write("x", kHuge, 2), 0u);  // size times count overflows
  EXPECT_EQ(handler->Write("x", 1, kHuge), 0u);  // more than a buffer can hold
  EXPECT_EQ(handler->Write(nullptr, 1, 3), 0u);
  EXPECT_TRUE(requested_sizes.empty());
  EXPECT_EQ(Contents(handler), "ab");
}

TEST_F(BytesWriteHandlerTest, ConcurrentWritesAreEachKeptWhole) {
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(1);
  const std::string pieces[] = {"aaaa", "bbbb", "cccc", "dddd"};
  std::vector<std::thread> writers;
  for (const std::string& piece : pieces) {
    writers.emplace_back([&handler, &piece] {
      for (int i = 0; i < 500; ++i) WriteText(handler, piece);
    });
  }
  for (std::thread& writer : writers) writer.join();
  const std::string contents = Contents(handler);
  ASSERT_EQ(contents.size(), 4u * 4u * 500u);
  for (size_t at = 0; at < contents.size(); at += 4)
    EXPECT_EQ(contents.substr(at, 4), std::string(4, contents[at]));
}

// The road of a dragged file's contents: drag data, stream writer, handler
// created with the expected size.
TEST_F(BytesWriteHandlerTest, CollectsFileContentsThroughAStreamWriter) {
  cef_internal::DropData data;
  data.file_name = "report.pdf";
  data.file_contents.assign("%PDF-1.4\0\x01\xff end", 16);
  CefRefPtr<CefDragData> drag_data = new cef_internal::CefDragDataImpl(data, /*read_only=*/true);

  CefRefPtr<BytesWriteHandler> handler = Make(drag_data->GetFileContents(nullptr));
  CefRefPtr<CefStreamWriter> writer = CefStreamWriter::CreateForHandler(handler);
  ASSERT_TRUE(writer);
  EXPECT_FALSE(writer->MayBlock());
  EXPECT_EQ(writer->Flush(), 0);
  EXPECT_EQ(drag_data->GetFileContents(writer), 16u);
  EXPECT_EQ(Contents(handler), data.file_contents);
  // Contents of exactly the expected size grow the buffer once.
  EXPECT_EQ(requested_sizes, (std::vector<size_t>{16, 32}));
}

}  // namespace
