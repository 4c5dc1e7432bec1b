// Reading an entry of a signed archive with libzip: what the archive's bytes
// say (a CRC or compression error) is a mismatch; what the file system says
// (a read error) is a local failure, said as it is.
#include "shared/update_archive_reader.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/signed_update.h"

namespace {

const char kData[] = "updaterFolder/data.bin";
constexpr size_t kDataBytes = 256 * 1024;

// An archive's bytes in memory, read by libzip as it reads a file; once
// armed, a read fails as the file system's read() would with EIO after
// |readable| more bytes.
struct FailingFile {
  std::string bytes;
  zip_uint64_t offset = 0;
  bool armed = false;
  size_t readable = 0;
  zip_error_t error;

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length,
                              zip_source_cmd_t command) {
    auto* file = static_cast<FailingFile*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        file->offset = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        size_t count =
            static_cast<size_t>(std::min<zip_uint64_t>(length, Size(file) - file->offset));
        if (file->armed) {
          if (count > file->readable) {
            zip_error_set(&file->error, ZIP_ER_READ, EIO);
            return -1;
          }
          file->readable -= count;
        }
        std::memcpy(data, file->bytes.data() + file->offset, count);
        file->offset += count;
        return static_cast<zip_int64_t>(count);
      }
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t at =
            zip_source_seek_compute_offset(file->offset, Size(file), data, length, &file->error);
        if (at < 0) return -1;
        file->offset = static_cast<zip_uint64_t>(at);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(file->offset);
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = Size(file);
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file->error, data, length);
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
      default:
        zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
  static zip_uint64_t Size(const FailingFile* file) { return file->bytes.size(); }
};

TEST(EntryReaderTest, FileSystemReadErrorIsLocalAndUnsoundBytesAMismatch) {
  orv_test::ScratchFolder scratch;
  // Bytes that do not compress, so that the entry's data fills most of the
  // archive and a flipped byte in its middle lands in it.
  std::mt19937 random(27);
  std::string data(kDataBytes, '\0');
  for (char& c : data) c = static_cast<char>(random());
  const std::string folder =
      orv_test::MakeUpdateFolder(scratch.path() + "/update", "exit 0\n", {{kData, data}});
  const orv_test::KeyFiles keys = orv_test::MakeKeys(scratch.path());
  const std::string archive = scratch.path() + "/update.zip";
  ASSERT_EQ(orv_test::Pack(folder, keys.secret, archive).status, 0);
  std::ostringstream bytes;
  bytes << std::ifstream(archive, std::ios::binary).rdbuf();

  const struct {
    const char* name;
    bool eio_midway;
    bool flip_middle_byte;
    bool mismatch;
    const char* reason;
  } cases[] = {
      {"EIO midway through the entry", true, false, false, "Read error: Input/output error"},
      {"a byte of the entry changed", false, true, true, "CRC error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FailingFile file;
    file.bytes = bytes.str();
    zip_error_init(&file.error);
    if (c.flip_middle_byte) file.bytes[file.bytes.size() / 2] ^= 0x55;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&FailingFile::Callback, &file, &error);
    ASSERT_NE(source, nullptr);
    orv::ZipArchive zip;
    orv::UpdateStatus opened = zip.OpenToRead(source, "update.zip");
    ASSERT_TRUE(opened.ok()) << opened.message();
    const zip_int64_t index = zip_name_locate(zip.get(), kData, 0);
    ASSERT_GE(index, 0);
    file.armed = c.eio_midway;
    file.readable = kDataBytes / 2;
    orv::EntryReader reader(zip, static_cast<zip_uint64_t>(index), kData, kDataBytes);
    orv::UpdateStatus read = reader.ReadToEnd();
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.mismatch(), c.mismatch) << read.message();
    EXPECT_EQ(read.message().rfind("cannot read \"updaterFolder/data.bin\" in the archive: ", 0),
              0u)
        << read.message();
    EXPECT_NE(read.message().find(c.reason), std::string::npos) << read.message();
    zip_error_fini(&error);
    zip_error_fini(&file.error);
  }
}

}  // namespace
