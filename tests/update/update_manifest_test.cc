/*
 * Checks the text form of the update manifest in both directions: FormatManifest turns entries
 * into text, and ParseManifest turns text back into entries or refuses it. The first test compares
 * the exact text and then parses that same text, so the two functions must agree on order,
 * separators and number range. The second feeds the parser broken texts and looks for the message
 * that belongs to each.
 */
#include "shared/update_manifest.h"

#include <gtest/gtest.h>

namespace {

// The text form of the 32 bytes of 0xaa that Entry() puts in: two digits "aa" for each byte.
const std::string kSha(64, 'a');

orv::ManifestEntry Entry(const std::string& path, uint64_t size) {
  orv::ManifestEntry entry;
  entry.path = path;
  entry.size = size;
  entry.sha256.fill(0xaa);
  return entry;
}

TEST(UpdateManifestTest, FormatsSortedAndParsesBack) {
  // The entries go in as b, "a b", A and must come out as A, "a b", b: upper case sorts before
  // lower case. The size 18446744073709551615 is 2^64 - 1, the largest that uint64_t holds, and
  // the space in "a b" shows why fields are separated by tabs.
  std::string text =
      orv::FormatManifest({Entry("updaterFolder/b", 18446744073709551615u),
                           Entry("updaterFolder/a b", 0), Entry("updaterFolder/A", 7)});
  EXPECT_EQ(text, "orv-update-manifest 1\n"
                  "updaterFolder/A\t7\t" + kSha + "\n"
                  "updaterFolder/a b\t0\t" + kSha + "\n"
                  "updaterFolder/b\t18446744073709551615\t" + kSha + "\n");
  std::vector<orv::ManifestEntry> entries;
  orv::UpdateStatus parsed = orv::ParseManifest(text, &entries);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].path, "updaterFolder/a b");
  EXPECT_EQ(entries[2].size, 18446744073709551615u);
  // The path and size passed here do not matter; only the digest is compared.
  EXPECT_EQ(entries[0].sha256, Entry("", 0).sha256);
}

TEST(UpdateManifestTest, RefusesEveryBrokenRule) {
  const std::string header = "orv-update-manifest 1\n";
  const std::string good = "updaterFolder/x\t1\t" + kSha + "\n";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "does not begin with the line \"orv-update-manifest 1\""},
      {"orv-update-manifest 2\n" + good, "does not begin with"},
      {header + "updaterFolder/x\t1\t" + kSha, "line 2 of the manifest: it does not end in a line feed"},
      {header + "updaterFolder/x 1 " + kSha + "\n", "separated by tabs"},
      {header + "updaterFolder/x\t1\t" + kSha + "\textra\n", "separated by tabs"},
      {header + "../x\t1\t" + kSha + "\n", "\"../x\" is not a plain relative path"},
      {header + "updaterFolder/../../x\t1\t" + kSha + "\n", "is not a plain relative path"},
      {header + "/etc/passwd\t1\t" + kSha + "\n", "\"/etc/passwd\" is not a plain relative path"},
      {header + "updaterFolder//x\t1\t" + kSha + "\n", "is not a plain relative path"},
      {header + "updaterFolder/./x\t1\t" + kSha + "\n", "is not a plain relative path"},
      {header + "updaterFolder/\t1\t" + kSha + "\n", "is not a plain relative path"},
      {header + "\t1\t" + kSha + "\n", "is not a plain relative path"},
      {header + "updater\x1b[2JFolder\t1\t" + kSha + "\n",
       "\"updater\\x1b[2JFolder\" holds a control character"},
      {header + "update.manifest.sig\t1\t" + kSha + "\n", "is the manifest's own file name"},
      {header + "updaterFolder/x\t01\t" + kSha + "\n", "the size of \"updaterFolder/x\" is not a decimal number"},
      {header + "updaterFolder/x\t-1\t" + kSha + "\n", "is not a decimal number"},
      {header + "updaterFolder/x\t\t" + kSha + "\n", "is not a decimal number"},
      {header + "updaterFolder/x\t18446744073709551616\t" + kSha + "\n", "is not a decimal number"},
      {header + "updaterFolder/x\t1\t" + std::string(64, 'A') + "\n", "is not 64 lower-case hexadecimal digits"},
      {header + "updaterFolder/x\t1\t" + std::string(63, 'a') + "\n", "is not 64 lower-case hexadecimal digits"},
      {header + good + good, "line 3 of the manifest: \"updaterFolder/x\" is out of order or listed twice"},
      {header + "updaterFolder/y\t1\t" + kSha + "\n" + good, "line 3 of the manifest: \"updaterFolder/x\" is out of order"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<orv::ManifestEntry> entries;
    orv::UpdateStatus parsed = orv::ParseManifest(c.text, &entries);
    EXPECT_FALSE(parsed.ok());
    // The expected text is a fragment, so the cases can leave out the parts of the message they do
    // not care about.
    EXPECT_NE(parsed.message().find(c.message), std::string::npos) << parsed.message();
  }
}

}  // namespace
