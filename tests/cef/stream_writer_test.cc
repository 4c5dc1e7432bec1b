/*
 * Checks the stream writer over its two kinds of target, a new file on disk and a handler supplied
 * by the caller. The file tests write through the writer and read the file back independently, and
 * also try paths for which no writer may be made. The handler test uses a scripted object to show
 * that calls and results pass through unchanged.
 */
#include "include/cef_stream.h"
#include "libcef/common/stream_impl.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

class StreamWriterTest : public testing::Test {
 protected:
  static std::string Read(const std::string& path) { return orv_test::ReadFile(path); }

  // Must stay declared before dir_, which is initialised from it; members are constructed in order
  // of declaration.
  orv_test::ScratchFolder scratch_;
  const std::string dir_ = scratch_.path();
};

TEST_F(StreamWriterTest, WritesANewFile) {
  const std::string path = dir_ + "/out.bin";
  {
    CefRefPtr<CefStreamWriter> writer = CefStreamWriter::CreateForFile(path);
    ASSERT_TRUE(writer);
    EXPECT_TRUE(writer->MayBlock());
    const std::string bytes("ab\0cdef", 7);
    EXPECT_EQ(writer->Write(bytes.data(), 1, bytes.size()), 7u);
    EXPECT_EQ(writer->Tell(), 7);
    // Moves from 7 back to 5, so the two bytes written next replace "ef" and the length stays 7.
    EXPECT_EQ(writer->Seek(-2, SEEK_CUR), 0);
    // One element of two bytes: the result counts elements, not bytes, as fwrite does.
    EXPECT_EQ(writer->Write("XY", 2, 1), 1u);
    EXPECT_EQ(writer->Flush(), 0);
    // The writer is still open here, so the bytes are visible only because Flush pushed them out.
    // The same check after the block covers the state once the writer is gone.
    EXPECT_EQ(Read(path), std::string("ab\0cdXY", 7));
  }
  EXPECT_EQ(Read(path), std::string("ab\0cdXY", 7));
}

TEST_F(StreamWriterTest, NoWriterForAFileThatCannotBeMadeOrIsThereAlready) {
  std::ofstream(dir_ + "/taken") << "kept";
  // The link exists but its target does not. Opening through it would create the target, which the
  // check after the loop rules out.
  ASSERT_EQ(symlink("nowhere", (dir_ + "/dangling").c_str()), 0);
  const std::string cases[] = {
      dir_ + "/missing/out.bin",  // no such folder
      dir_,                       // a folder
      "",
      dir_ + std::string("/a\0b", 4),  // would open a shorter path
      dir_ + "/taken",
      dir_ + "/dangling",  // would make dir_/nowhere
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(CefStreamWriter::CreateForFile(path));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/a"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/nowhere"));
  EXPECT_EQ(Read(dir_ + "/taken"), "kept");
}

TEST(FileWriter, AFailingWriteShowsInTheCount) {
  // On Linux every write to /dev/full fails for lack of space. Five bytes would fit in a stdio
  // buffer, so a count of 0 requires that Write notices the failure at once and not at a later
  // flush.
  FILE* full = fopen("/dev/full", "wb");
  ASSERT_TRUE(full);
  CefRefPtr<CefStreamWriter> writer = new cef_internal::CefFileWriter(full);
  EXPECT_EQ(writer->Write("bytes", 1, 5), 0u);
}

// Answers fixed values and records what it is asked.
class ScriptedHandler : public CefWriteHandler {
 public:
  size_t Write(const void* ptr, size_t size, size_t n) override {
    log += "write " + std::string(static_cast<const char*>(ptr), size * n) + " " +
           std::to_string(size) + "x" + std::to_string(n) + ";";
    // Fixed results, so a value the writer computed itself would differ from what the test
    // expects.
    return 2;
  }
  int Seek(int64 offset, int whence) override {
    log += "seek " + std::to_string(offset) + " " + std::to_string(whence) + ";";
    return -1;
  }
  int64 Tell() override { return 42; }
  int Flush() override { return 7; }
  bool MayBlock() override { return true; }

  std::string log;

 private:
  IMPLEMENT_REFCOUNTING(ScriptedHandler);
};

TEST(StreamWriterForHandler, HandsEveryCallToTheHandler) {
  CefRefPtr<ScriptedHandler> handler = new ScriptedHandler();
  CefRefPtr<CefStreamWriter> writer = CefStreamWriter::CreateForHandler(handler);
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->Write("abcd", 2, 2), 2u);
  EXPECT_EQ(writer->Seek(-3, SEEK_END), -1);
  EXPECT_EQ(writer->Tell(), 42);
  EXPECT_EQ(writer->Flush(), 7);
  EXPECT_TRUE(writer->MayBlock());
  // The log proves that size, count, offset and origin arrive unaltered; the final 2 is SEEK_END.
  EXPECT_EQ(handler->log, "write abcd 2x2;seek -3 2;");
  // The writer keeps the handler alive.
  EXPECT_FALSE(handler->HasOneRef());
  writer = nullptr;
  EXPECT_TRUE(handler->HasOneRef());

  EXPECT_FALSE(CefStreamWriter::CreateForHandler(nullptr));
}

}  // namespace
