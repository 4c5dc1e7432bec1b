/*
 * Checks the lookup of a MIME type by file extension, first against the table of the machine the
 * test runs on, then by parsing a small table written to a temporary file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "include/cef_parser.h"
#include "libcef/common/mime_types.h"

namespace {

TEST(CefGetMimeType, LooksExtensionsUpInTheSystemTable) {
  // The types come from the system, so the machine needs a table that lists these extensions. An
  // unknown extension gives an empty string.
  const struct {
    const char* extension;
    const char* type;
  } cases[] = {
      {"pdf", "application/pdf"},
      {"PDF", "application/pdf"},  // any letter case
      {"txt", "text/plain"},
      {"png", "image/png"},
      {"gz", "application/gzip"},
      {"orvunknown", ""},
      {"", ""},
      {".pdf", ""},  // the extension comes without its dot
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(CefGetMimeType(c.extension).ToString(), c.type);
  }
}

TEST(ReadMimeTable, ReadsTypesExtensionsAndComments) {
  const std::string path = testing::TempDir() + "mime_types_" + std::to_string(getpid()) + ".txt";
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // ReadMimeTable opens it.
  std::ofstream(path) << "# a comment line naming text/x-nope nope\n"
                         "\n"
                         "application/x-first\tone TWO   three\n"
                         "application/x-bare\n"
                         "text/x-second two four # five\n"
                         "   image/x-indented\tsix\n";
  const cef_internal::MimeTable table = cef_internal::ReadMimeTable(path);
  // Removed before the last check, which reads the same path again and expects an empty table for
  // a missing file.
  std::remove(path.c_str());
  const cef_internal::MimeTable expected = {
      {"one", "application/x-first"},   {"two", "application/x-first"},  // the first line wins
      {"three", "application/x-first"}, {"four", "text/x-second"},      {"six", "image/x-indented"},
  };
  EXPECT_EQ(table, expected);
  EXPECT_TRUE(cef_internal::ReadMimeTable(path).empty());
}

}  // namespace
