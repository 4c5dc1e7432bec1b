// Which names the system's unzip writes as the archive lists them: each name
// of the table goes into an archive written as the updater writes the one
// it has unzip unpack, and the real unzip unpacks it. A change of unzip, or
// of how the archive is written, shows here as a name that no longer
// matches the table, and so the rule of update_unzip_names.h.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/update_archive_reader.h"
#include "shared/update_unzip_names.h"
#include "tests/support/signed_update.h"

namespace {

namespace fs = std::filesystem;

// The archive the updater gives unzip, holding the one file |name|.
void WriteUnzipsArchive(const std::string& folder, const std::string& name) {
  const std::string content = "x";
  const std::string source = folder + "/source.zip";
  int error = 0;
  zip_t* writing = zip_open(source.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  ASSERT_NE(writing, nullptr);
  ASSERT_GE(zip_file_add(writing, "file",
                         zip_source_buffer(writing, content.data(), content.size(), 0), 0),
            0);
  ASSERT_EQ(zip_close(writing), 0);

  orv::ZipArchive in;
  ASSERT_TRUE(in.OpenToRead(source).ok());
  orv::ManifestEntry entry;
  entry.path = name;
  entry.size = content.size();
  crypto_hash_sha256(entry.sha256.data(), reinterpret_cast<const unsigned char*>(content.data()),
                     content.size());
  orv::Manifest manifest;
  manifest.entries = {entry};
  const orv::ArchiveEntries entries = {{name, orv::ArchiveEntry{0, content.size(), false}}};
  orv::UpdateStatus written =
      orv::WriteRepackedArchive(in, entries, {"manifest", "sig"}, manifest, folder + "/unzips.zip");
  ASSERT_TRUE(written.ok()) << written.message();
}

// The files below |folder| (but the manifest and its signature), relative.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string path = entry.path().lexically_relative(folder).string();
    if (entry.is_regular_file() && path != "update.manifest" && path != "update.manifest.sig")
      files.push_back(path);
  }
  return files;
}

// What unzip writes for an entry |name|, unpacking into |unpack| (made
// here); "" when it writes no file.
std::string WrittenByUnzip(const std::string& folder, const std::string& name,
                           const std::string& unpack) {
  fs::create_directories(folder);
  WriteUnzipsArchive(folder, name);
  fs::create_directories(unpack);
  orv_test::Unzip(folder + "/unzips.zip", unpack);
  std::vector<std::string> files = FilesBelow(unpack);
  EXPECT_LE(files.size(), 1u);
  return files.empty() ? "" : files[0];
}

TEST(UnzipNamesTest, TheRuleIsWhatUnzipDoes) {
  const std::string longest_part(orv::kMaxNamePartBytes, 'n');
  const struct {
    std::string name;
    std::string written;  // by unzip; "" for no file
  } cases[] = {
      // Kept: what a shell or another tool would take for a pattern or an
      // option, other punctuation, and bytes from 0x80 to 0xfe, UTF-8 or not.
      {"updaterFolder/a b", "updaterFolder/a b"},
      {"updaterFolder/-x", "updaterFolder/-x"},
      {"updaterFolder/*", "updaterFolder/*"},
      {"updaterFolder/[a]", "updaterFolder/[a]"},
      {"updaterFolder/?", "updaterFolder/?"},
      {"a\\b", "a\\b"},
      {"a:b", "a:b"},
      {"A.TXT", "A.TXT"},
      {"...", "..."},
      {".hidden", ".hidden"},
      {"#U00e9", "#U00e9"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xe2\x82\xac", "\xe2\x82\xac"},
      {"caf\xe9", "caf\xe9"},
      {"\x80x", "\x80x"},
      {"\xfe", "\xfe"},
      {longest_part, longest_part},
      // A ";" is a VMS version only in the last part and with digits alone
      // after it.
      {"a;b", "a;b"},
      {"a;1b", "a;1b"},
      {"d;1/f", "d;1/f"},
      {"notes;1", "notes"},
      {"notes;", "notes"},
      {"notes;0001", "notes"},
      {"x;1;2", "x;1"},
      {"d;1/f;2", "d;1/f"},
      {";1", ""},
      // Dropped wherever they stand: control bytes, 0x7f and 0xff.
      {"h\xff", "h"},
      {"d\xff/f", "d/f"},
      {"f\xff;1", "f"},
      {"f;1\xff", "f"},
      {"a\x01z", "az"},
      {"a\tz", "az"},
      {"d\x1f/f", "d/f"},
      {"a\x7fz", "az"},
  };
  orv_test::ScratchFolder scratch;
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(orv::Quoted(c.name));
    const std::string folder = scratch.path() + "/" + std::to_string(++number);
    EXPECT_EQ(WrittenByUnzip(folder, c.name, folder + "/unpack"), c.written);
    EXPECT_EQ(orv::UnzipWrittenName(c.name), c.written);
    orv::UpdateStatus kept = orv::CheckUnzipKeepsName(c.name);
    EXPECT_EQ(kept.ok(), c.written == c.name);
    if (!kept.ok()) {
      EXPECT_EQ(kept.message(),
                orv::Quoted(c.name) + ": unzip would write it as " + orv::Quoted(c.written));
    }
  }
}

// Past the file system's limits unzip writes nothing, or a shorter path: a
// part longer than 255 bytes, and a path that grows past 4 KiB with the
// unpack folder in front of it. The path bound leaves an unpack folder of
// 3000 bytes room.
TEST(UnzipNamesTest, NamesPastTheLengthBoundsAreRefused) {
  orv_test::ScratchFolder scratch;
  const std::string too_long_part(orv::kMaxNamePartBytes + 1, 'n');
  EXPECT_EQ(WrittenByUnzip(scratch.path() + "/part", too_long_part, scratch.path() + "/part/u"),
            "");
  orv::UpdateStatus refused = orv::CheckUnzipKeepsName("updaterFolder/" + too_long_part);
  EXPECT_NE(refused.message().find("has a part longer than 255 bytes: unzip cannot write it"),
            std::string::npos)
      << refused.message();

  std::string unpack = scratch.path() + "/deep";
  while (unpack.size() < 3000) unpack += "/" + std::string(200, 'u');
  unpack.resize(3000);
  // A path of |bytes| in parts of 200.
  auto path_of = [](size_t bytes) {
    std::string path = std::string(200, 'p');
    while (path.size() < bytes) path += "/" + std::string(200, 'p');
    path.resize(bytes);
    return path;
  };
  const std::string longest = path_of(orv::kMaxUpdatePathBytes);
  EXPECT_EQ(WrittenByUnzip(scratch.path() + "/kept", longest, unpack + "1"), longest);
  EXPECT_TRUE(orv::CheckUnzipKeepsName(longest).ok());
  const std::string too_long = path_of(orv::kMaxUpdatePathBytes + 100);
  EXPECT_NE(WrittenByUnzip(scratch.path() + "/cut", too_long, unpack + "2"), too_long);
  refused = orv::CheckUnzipKeepsName(too_long);
  EXPECT_NE(refused.message().find("is longer than 1024 bytes"), std::string::npos)
      << refused.message();
}

}  // namespace
