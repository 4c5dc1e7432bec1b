// The orv-sign command line: usage, key files, and what pack refuses.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "shared/update_keys.h"
#include "shared/update_manifest.h"
#include "shared/update_verifier.h"
#include "tests/support/signed_update.h"

namespace {

using orv_test::ProgramRun;
using orv_test::RunSign;
namespace fs = std::filesystem;

// Reads in binary so that sizes and contents are exact. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

unsigned ModeOf(const std::string& path) {
  struct stat st;
  // The mask drops the file type and keeps the permission, set-id and sticky bits. A missing file
  // gives 0, which matches none of the modes expected below.
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(OrvSignTest, BadUsageExitsTwoWithTheUsage) {
  // The file names are mere placeholders: each command line must be refused for its form, with
  // status 2, where a failure on the files themselves gives 1.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"keygen"},
      {"keygen", "a"},
      {"keygen", "a", "b", "c"},
      {"pack", "f", "k"},
      {"pack", "f", "k", "o", "x"},
      {"sign", "a", "b"},
      {"pack", "f", "k", "o"},
      {"pack", "f", "k", "o", "--version"},
      {"pack", "f", "k", "o", "--version", "7.1-beta"},
      {"pack", "f", "k", "o", "-v", "7.1"},
  };
  for (const auto& args : cases) {
    ProgramRun run = RunSign(args);
    EXPECT_EQ(run.status, 2) << args.size();
    EXPECT_NE(run.err.find("usage: orv-sign keygen PRIVATE PUBLIC"), std::string::npos) << run.err;
  }
  // The loop above checks only for the usage text; these runs check that the actual mistake is
  // named as well.
  EXPECT_NE(RunSign({"sign", "a", "b"}).err.find("orv-sign: unknown command \"sign\""),
            std::string::npos);
  // No archive is signed without the version it installs.
  EXPECT_NE(RunSign({"pack", "f", "k", "o"})
                .err.find("orv-sign: pack needs the update's version: --version V"),
            std::string::npos);
  EXPECT_NE(RunSign({"pack", "f", "k", "o", "--version", "7.1-beta"})
                .err.find("orv-sign: \"7.1-beta\" is not a version of dotted numbers"),
            std::string::npos);
  // Help that was asked for is no error: it goes to standard output with status 0.
  ProgramRun help = RunSign({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("orv-sign pack FOLDER PRIVATE OUT.zip --version V"), std::string::npos);
}

TEST(OrvSignTest, KeygenWritesPrivateKeyForOwnerOnlyAndNeverReplacesAKey) {
  orv_test::ScratchFolder scratch;
  orv_test::KeyFiles keys = orv_test::MakeKeys(scratch.path());
  EXPECT_EQ(ModeOf(keys.secret), 0600u);
  EXPECT_EQ(ModeOf(keys.public_key), 0644u);
  // A private key is 128 hexadecimal digits on one line, so with its line feed the file has 129
  // bytes.
  EXPECT_EQ(ReadAll(keys.secret).size(), 129u);
  EXPECT_EQ(ReadAll(keys.public_key).size(), 65u);
  orv::PublisherKey key;
  EXPECT_TRUE(orv::ReadPublisherKeyFile(keys.public_key, &key).ok());

  // The contents are kept for comparison, since a keygen that failed only after emptying the file
  // would still report an error.
  std::string secret_before = ReadAll(keys.secret);
  std::string fresh_public = scratch.path() + "/fresh.pub";
  ProgramRun again = RunSign({"keygen", keys.secret, fresh_public});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("orv-sign: cannot create \"" + keys.secret + "\": File exists"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(ReadAll(keys.secret), secret_before);
  // A public file here would belong to a private key that was never stored.
  EXPECT_FALSE(fs::exists(fresh_public));

  // The public file fails: no lone private key is left behind.
  std::string lone_secret = scratch.path() + "/lone.key";
  EXPECT_EQ(RunSign({"keygen", lone_secret, keys.public_key}).status, 1);
  EXPECT_FALSE(fs::exists(lone_secret));
}

TEST(OrvSignTest, PackReplacesAnExistingArchive) {
  orv_test::ScratchFolder scratch;
  orv_test::KeyFiles keys = orv_test::MakeKeys(scratch.path());
  std::string folder = orv_test::MakeUpdateFolder(scratch.path() + "/update", "exit 0\n");
  std::string archive = scratch.path() + "/out/update.zip";
  // The old file is not a zip archive, so pack would fail or leave a broken result if it tried to
  // add to it.
  orv_test::WriteFile(archive, "not an archive");
  ProgramRun run = orv_test::Pack(folder, keys.secret, archive);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Nothing left beside the archive, nothing added to the packed folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path() + "/out"), {}), 1);
  // The one entry is updaterFolder: the manifest goes into the archive but must not stay behind in
  // the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);

  // unzip exits with 1 when it only had warnings and still extracted the files, so 0 and 1 both
  // pass.
  ASSERT_LE(orv_test::Unzip(archive, scratch.path() + "/unpack").status, 1);
  orv::PublisherKey key;
  ASSERT_TRUE(orv::ReadPublisherKeyFile(keys.public_key, &key).ok());
  // Verifying with the public key ties the whole path together: keygen, pack, unzip and the
  // updater's own check.
  orv::UpdateStatus status = orv::UpdateVerifier(key).Verify(scratch.path() + "/unpack");
  EXPECT_TRUE(status.ok()) << status.message();
}

TEST(OrvSignTest, PackRecordsTheVersionAndWhatTheOwnerMayExecute) {
  orv_test::ScratchFolder scratch;
  orv_test::KeyFiles keys = orv_test::MakeKeys(scratch.path());
  std::string folder = orv_test::MakeUpdateFolder(
      scratch.path() + "/update", "exit 0\n",
      {{"updaterFolder/tool", "#!/bin/sh\n"}, {"updaterFolder/data", "data\n"}});
  // Only the owner's execute bit counts.
  fs::permissions(folder + "/updaterFolder/tool", fs::perms(0744));
  // 0677 is the reverse: group and others may execute but the owner may not, so the file is not
  // marked.
  fs::permissions(folder + "/updaterFolder/data", fs::perms(0677));
  std::string archive = scratch.path() + "/update.zip";
  ProgramRun run = orv_test::Pack(folder, keys.secret, archive, "7.1.0.12");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_LE(orv_test::Unzip(archive, scratch.path() + "/unpack").status, 1);
  orv::Manifest manifest;
  orv::UpdateStatus parsed =
      orv::ParseManifest(ReadAll(scratch.path() + "/unpack/update.manifest"), &manifest);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  EXPECT_EQ(manifest.version, "7.1.0.12");
  std::vector<std::pair<std::string, bool>> marks;
  for (const orv::ManifestEntry& entry : manifest.entries)
    marks.emplace_back(entry.path, entry.executable);
  // The entries are expected in the order of their paths, not in the order in which the files were
  // made. The install script is there because MakeUpdateFolder writes it.
  EXPECT_EQ(marks,
            (std::vector<std::pair<std::string, bool>>{{"updaterFolder/data", false},
                                                       {"updaterFolder/orv_silent_install", true},
                                                       {"updaterFolder/tool", true}}));
}

TEST(OrvSignTest, PackRefusesWhatCannotBecomeASoundUpdate) {
  orv_test::ScratchFolder scratch;
  const std::string root = scratch.path();
  orv_test::KeyFiles keys = orv_test::MakeKeys(root);
  std::string damaged_key = ReadAll(keys.secret);
  // Swaps one digit for a different one, so the file keeps its length and its form. Only a check
  // of the key's contents can find the damage.
  damaged_key[100] = damaged_key[100] == '0' ? '1' : '0';
  orv_test::WriteFile(root + "/damaged.key", damaged_key, 0600);
  // The output folder must exist, or pack could fail for that reason instead of the one under
  // test.
  fs::create_directories(root + "/out");

  // Each prepare function is given a fresh, sound folder, breaks one thing and returns the path of
  // the key to sign with. The last three leave the folder alone and return a bad key instead.
  const struct {
    const char* name;
    std::function<std::string(const std::string& folder)> prepare;  // gives the key
    std::string message;
  } cases[] = {
      {"missing folder",
       [&](const std::string& folder) {
         fs::remove_all(folder);
         return keys.secret;
       },
       "cannot find the folder"},
      {"no install script",
       [&](const std::string& folder) {
         // The script is renamed rather than removed, so updaterFolder still holds a file and is
         // not refused for being empty.
         fs::rename(folder + "/updaterFolder/orv_silent_install",
                    folder + "/updaterFolder/install");
         return keys.secret;
       },
       "holds no install script \"updaterFolder/orv_silent_install\""},
      {"script not executable",
       [&](const std::string& folder) {
         fs::permissions(folder + "/updaterFolder/orv_silent_install", fs::perms(0644));
         return keys.secret;
       },
       "the install script \"updaterFolder/orv_silent_install\" is not executable"},
      {"link",
       [&](const std::string& folder) {
         fs::create_symlink("/etc/passwd", folder + "/updaterFolder/passwd");
         return keys.secret;
       },
       "\"updaterFolder/passwd\" is a symbolic link"},
      {"manifest name taken",
       [&](const std::string& folder) {
         // The file is empty: its name alone is enough for the refusal.
         orv_test::WriteFile(folder + "/update.manifest", "");
         return keys.secret;
       },
       "\"update.manifest\" is the manifest's own file name"},
      {"empty folder",
       [&](const std::string& folder) {
         fs::create_directories(folder + "/updaterFolder/empty");
         return keys.secret;
       },
       "\"updaterFolder/empty\" is an empty folder"},
      {"line feed in a name",
       [&](const std::string& folder) {
         // The message must show the line feed as the four characters \x0a, which keeps the error
         // on one line.
         orv_test::WriteFile(folder + "/updaterFolder/two\nlines", "");
         return keys.secret;
       },
       "\"updaterFolder/two\\x0alines\" holds a control character"},
      // Names unzip would write under another name, and folders nested past
      // the depth the updater checks and removes (the full table of names
      // is in tests/shared/update_unzip_names_test.cc).
      {"a VMS version suffix",
       [&](const std::string& folder) {
         orv_test::WriteFile(folder + "/updaterFolder/notes;1", "");
         return keys.secret;
       },
       "\"updaterFolder/notes;1\": unzip would write it as \"updaterFolder/notes\""},
      {"a 0xff byte",
       [&](const std::string& folder) {
         orv_test::WriteFile(folder + "/updaterFolder/h\xff", "");
         return keys.secret;
       },
       "\"updaterFolder/h\xff\": unzip would write it as \"updaterFolder/h\""},
      {"folders nested too deeply",
       [&](const std::string& folder) {
         std::string deep = folder + "/updaterFolder";
         // Seventy folders inside updaterFolder make 71 around the file, well over the limit of
         // 64.
         for (int i = 1; i <= 70; ++i) deep += "/d" + std::to_string(i);
         orv_test::WriteFile(deep + "/f", "");
         return keys.secret;
       },
       "is nested too deeply: in more than 64 folders"},
      {"missing private key", [&](const std::string&) { return root + "/none.key"; },
       "\"" + root + "/none.key\" is missing"},
      {"public key given as private", [&](const std::string&) { return keys.public_key; },
       "a private key is 128 hexadecimal digits on one line"},
      {"damaged private key", [&](const std::string&) { return root + "/damaged.key"; },
       "the private key is damaged"},
  };
  // The number gives each case a folder of its own (f1, f2 and so on), so no case sees what an
  // earlier one broke.
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder =
        orv_test::MakeUpdateFolder(root + "/f" + std::to_string(++number), "exit 0\n");
    std::string key = c.prepare(folder);
    ProgramRun run = orv_test::Pack(folder, key, root + "/out/update.zip");
    EXPECT_EQ(run.status, 1);
    // rfind from position 0 can match only at the very start, so this checks that the error begins
    // with the program's name.
    EXPECT_EQ(run.err.rfind("orv-sign: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Neither an archive nor a partly written file may remain. The folder is shared, so a leftover
    // would make the later cases fail too.
    EXPECT_TRUE(fs::is_empty(root + "/out"));
  }

  // Folder and key are both good here, so the missing output folder is the only thing wrong; pack
  // must report it and not create it.
  ProgramRun no_folder = orv_test::Pack(orv_test::MakeUpdateFolder(root + "/g", "exit 0\n"),
                                        keys.secret, root + "/none/update.zip");
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_NE(no_folder.err.find("no such folder"), std::string::npos) << no_folder.err;
}

}  // namespace
