#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "macos/foundation.h"
#include "tests/support/scratch_folder.h"

namespace {

using Strings = std::map<std::string, std::string>;

TEST(PropertyListTest, ReadsTopLevelStrings) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n"
      "  <!-- <key>CFBundleVersion</key><string>commented</string> -->\n"
      "  <key>CFBundleName</key>\n  <string>ORVTessary Helper</string>\n"
      "  <key>Nested</key><dict><key>CFBundleVersion</key><string>inner</string></dict>\n"
      "  <key>List</key><array><string>a</string><dict/></array>\n"
      "  <key>Flag</key><true/>\n"
      "  <key>Count</key><integer>3</integer>\n"
      "  <key>CFBundleVersion</key><string>7.1.0.1</string>\n"
      "  <key>Empty</key><string/>\n"
      "  <key>Escaped &amp; key</key><string>a&lt;b&gt;&quot;&apos;&#233;&#x20AC;&bogus;</string>\n"
      "  <key>Data</key><string><![CDATA[x &amp; <y>]]></string>\n"
      "</dict>\n</plist>\n";
  Strings strings;
  ASSERT_TRUE(macos::ParsePropertyListStrings(xml, &strings));
  const Strings expected = {
      {"CFBundleName", "ORVTessary Helper"},
      {"CFBundleVersion", "7.1.0.1"},
      {"Empty", ""},
      {"Escaped & key", "a<b>\"'\xc3\xa9\xe2\x82\xac&bogus;"},
      {"Data", "x &amp; <y>"},
  };
  EXPECT_EQ(strings, expected);
}

TEST(PropertyListTest, RefusesWhatIsNotAPropertyListDictionary) {
  for (const char* xml :
       {"", "not xml", "<plist><array><string>a</string></array></plist>",
        "<plist><dict><key>A</key><string>unclosed", "<plist><dict><key>A</key></dict></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><dict><!-- open comment </dict></plist>"}) {
    Strings strings = {{"kept", "yes"}};
    EXPECT_FALSE(macos::ParsePropertyListStrings(xml, &strings)) << xml;
    EXPECT_EQ(strings.size(), 1u);
  }
  Strings strings;
  EXPECT_TRUE(macos::ParsePropertyListStrings("<plist><dict/></plist>", &strings));
  EXPECT_TRUE(strings.empty());
  EXPECT_FALSE(macos::ReadPropertyListStrings("/nonexistent/Info.plist", &strings));
}

// A list of exactly |size| bytes whose one string is all '&' (each a
// reference that never ends).
std::string AmpersandList(size_t size) {
  const std::string head = "<plist><dict><key>CFBundleIdentifier</key><string>";
  const std::string tail = "</string></dict></plist>";
  return head + std::string(size - head.size() - tail.size(), '&') + tail;
}

// Only a regular file up to the bound is read; opening never blocks.
TEST(PropertyListTest, ReadsOnlyRegularFilesUpToTheBound) {
  orv_test::ScratchFolder dir;
  const std::string at_bound = dir.path() + "/at-bound.plist";
  std::ofstream(at_bound) << AmpersandList(macos::kMaxPropertyListSize);
  Strings strings;
  ASSERT_TRUE(macos::ReadPropertyListStrings(at_bound, &strings));
  EXPECT_EQ(strings["CFBundleIdentifier"].size(), macos::kMaxPropertyListSize - 74);
  EXPECT_EQ(strings["CFBundleIdentifier"].find_first_not_of('&'), std::string::npos);

  const std::string fifo = dir.path() + "/fifo.plist";
  const std::string zero = dir.path() + "/zero.plist";
  const std::string too_big = dir.path() + "/too-big.plist";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  std::ofstream(too_big) << AmpersandList(macos::kMaxPropertyListSize + 1);
  for (const std::string& path : {fifo, zero, too_big, dir.path()}) {
    Strings kept = {{"kept", "yes"}};
    EXPECT_FALSE(macos::ReadPropertyListStrings(path, &kept)) << path;
    EXPECT_EQ(kept, (Strings{{"kept", "yes"}})) << path;
  }
}

}  // namespace
