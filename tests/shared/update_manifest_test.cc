/*
 * Checks the text form of the update manifest in both directions. The first test formats three
 * entries, compares the whole text byte for byte, then parses it back and looks at the fields that
 * came through. The second gives ParseManifest a table of broken texts and looks for a piece of
 * the message that names the broken rule. The two share one digest, held as text and as bytes.
 */
#include "shared/update_manifest.h"

#include <gtest/gtest.h>

namespace {

// The text form of the digest that Entry fills in: 32 bytes of 0xaa print as 64 times the digit
// "a". Change one and the other must follow.
const std::string kSha(64, 'a');

orv::ManifestEntry Entry(const std::string& path, uint64_t size, bool executable = false) {
  orv::ManifestEntry entry;
  entry.path = path;
  entry.size = size;
  entry.sha256.fill(0xaa);
  entry.executable = executable;
  return entry;
}

TEST(UpdateManifestTest, FormatsSortedAndParsesBack) {
  // The entries go in as "b", "a b", "A" and come out in byte order: "A" (0x41) stands before "a"
  // (0x61), and "a b" before "b". The size of "b" is 2^64 - 1, the largest a uint64_t holds, so a
  // detour through a signed or floating type would show.
  std::string text =
      orv::FormatManifest("7.1.0.12", {Entry("updaterFolder/b", 18446744073709551615u, true),
                                       Entry("updaterFolder/a b", 0), Entry("updaterFolder/A", 7)});
  EXPECT_EQ(text,
            "orv-update-manifest 2\n"
            "version 7.1.0.12\n"
            "updaterFolder/A\t7\t" +
                kSha +
                "\t-\n"
                "updaterFolder/a b\t0\t" +
                kSha +
                "\t-\n"
                "updaterFolder/b\t18446744073709551615\t" +
                kSha + "\tx\n");
  orv::Manifest manifest;
  orv::UpdateStatus parsed = orv::ParseManifest(text, &manifest);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  EXPECT_EQ(manifest.version, "7.1.0.12");
  const std::vector<orv::ManifestEntry>& entries = manifest.entries;
  // Fatal, because the lines below index up to entries[2].
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].path, "updaterFolder/a b");
  EXPECT_EQ(entries[2].size, 18446744073709551615u);
  EXPECT_EQ(entries[0].sha256, Entry("", 0).sha256);
  EXPECT_FALSE(entries[0].executable);
  EXPECT_TRUE(entries[2].executable);
}

TEST(UpdateManifestTest, RefusesEveryBrokenRule) {
  const std::string header = "orv-update-manifest 2\nversion 7.1\n";
  const std::string good = "updaterFolder/x\t1\t" + kSha + "\t-\n";
  // Messages are matched as substrings, so a case may give just the telling part. Two edges are
  // numeric: 18446744073709551616 is one past the largest size and must not wrap to 0, and "01" is
  // refused for its leading zero. In the file-and-folder case "-" (0x2d) sorts before "/" (0x2f),
  // so "x-y" separates "x" from "x/z" and comparing neighbours would not find the clash.
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "does not begin with the line \"orv-update-manifest 2\""},
      {"orv-update-manifest 1\nversion 7.1\n" + good, "does not begin with"},
      {"orv-update-manifest 2\n" + good,
       "line 2 of the manifest: it is not the line \"version V\""},
      {"orv-update-manifest 2\nversion 7..1\n" + good,
       "line 2 of the manifest: \"7..1\" is not a version of dotted numbers"},
      {"orv-update-manifest 2\nversion \n" + good, "is not a version of dotted numbers"},
      {"orv-update-manifest 2\nversion 7.1", "line 2 of the manifest: it is not the line"},
      {header + "updaterFolder/x\t1\t" + kSha + "\n", "separated by tabs"},
      {header + "updaterFolder/x\t1\t" + kSha + "\tX\n",
       "the mode of \"updaterFolder/x\" is neither \"x\" nor \"-\""},
      {header + "updaterFolder/x\t1\t" + kSha + "\t-",
       "line 3 of the manifest: it does not end in a line feed"},
      {header + "updaterFolder/x 1 " + kSha + "\t-\n", "separated by tabs"},
      {header + "updaterFolder/x\t1\t" + kSha + "\t-\textra\n", "separated by tabs"},
      {header + "../x\t1\t" + kSha + "\t-\n", "\"../x\" is not a plain relative path"},
      {header + "updaterFolder/../../x\t1\t" + kSha + "\t-\n", "is not a plain relative path"},
      {header + "/etc/passwd\t1\t" + kSha + "\t-\n",
       "\"/etc/passwd\" is not a plain relative path"},
      {header + "updaterFolder//x\t1\t" + kSha + "\t-\n", "is not a plain relative path"},
      {header + "updaterFolder/./x\t1\t" + kSha + "\t-\n", "is not a plain relative path"},
      {header + "updaterFolder/\t1\t" + kSha + "\t-\n", "is not a plain relative path"},
      {header + "\t1\t" + kSha + "\t-\n", "is not a plain relative path"},
      {header + "updater\x1b[2JFolder\t1\t" + kSha + "\t-\n",
       "\"updater\\x1b[2JFolder\" holds a control character"},
      {header + "update.manifest.sig\t1\t" + kSha + "\t-\n", "is the manifest's own file name"},
      {header + "updaterFolder/x\t01\t" + kSha + "\t-\n",
       "the size of \"updaterFolder/x\" is not a decimal number"},
      {header + "updaterFolder/x\t-1\t" + kSha + "\t-\n", "is not a decimal number"},
      {header + "updaterFolder/x\t\t" + kSha + "\t-\n", "is not a decimal number"},
      {header + "updaterFolder/x\t18446744073709551616\t" + kSha + "\t-\n",
       "is not a decimal number"},
      {header + "updaterFolder/x\t1\t" + std::string(64, 'A') + "\t-\n",
       "is not 64 lower-case hexadecimal digits"},
      {header + "updaterFolder/x\t1\t" + std::string(63, 'a') + "\t-\n",
       "is not 64 lower-case hexadecimal digits"},
      {header + good + good,
       "line 4 of the manifest: \"updaterFolder/x\" is out of order or listed twice"},
      {header + "updaterFolder/y\t1\t" + kSha + "\t-\n" + good,
       "line 4 of the manifest: \"updaterFolder/x\" is out of order"},
      // A file where another file's folder is, even with a name sorted
      // between them.
      {header + good + "updaterFolder/x-y\t1\t" + kSha + "\t-\n" + "updaterFolder/x/z\t1\t" + kSha +
           "\t-\n",
       "\"updaterFolder/x\" is both a file and a folder"},
      {header + "update.manifest/x\t1\t" + kSha + "\t-\n",
       "\"update.manifest\" is both a file and a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    orv::Manifest manifest;
    orv::UpdateStatus parsed = orv::ParseManifest(c.text, &manifest);
    EXPECT_FALSE(parsed.ok());
    EXPECT_NE(parsed.message().find(c.message), std::string::npos) << parsed.message();
  }
}

}  // namespace
