// The off-screen view's drag rules, as pure functions.
#include <gtest/gtest.h>

#include "cefclient/browser/osr_drag_rules.h"

namespace client {
namespace osr_drag {
namespace {

TEST(OsrDragRulesTest, ExtensionIsWhatFollowsTheLastDot) {
  // The part after the last dot is returned without the dot. A name with no dot comes back whole,
  // so "README" is its own extension.
  EXPECT_EQ(FileExtension("report.pdf"), "pdf");
  EXPECT_EQ(FileExtension("archive.tar.gz"), "gz");
  EXPECT_EQ(FileExtension("README"), "README");
  EXPECT_EQ(FileExtension("name."), "");
  EXPECT_EQ(FileExtension(".profile"), "profile");
  EXPECT_EQ(FileExtension(""), "");
}

TEST(OsrDragRulesTest, PromisedFileNameIsTheLastComponentOnly) {
  EXPECT_EQ(PromisedFileName("report.pdf"), "report.pdf");
  EXPECT_EQ(PromisedFileName("../../x"), "x");
  EXPECT_EQ(PromisedFileName("/etc/x"), "x");
  EXPECT_EQ(PromisedFileName("a/b\\c"), "b\\c");  // a backslash is a letter here
  for (const char* nothing : {"", "dir/", ".", "..", "a/..", "/"}) {
    EXPECT_EQ(PromisedFileName(nothing), "") << nothing;
  }
}

// The number goes before the last dot, and attempt 0 leaves the name as it is. A leading dot does
// not start an extension here, unlike in FileExtension: ".zshrc" becomes ".zshrc (1)", not "
// (1).zshrc".
TEST(OsrDragRulesTest, NumberedFileNamesPutTheNumberBeforeTheExtension) {
  const struct {
    const char* name;
    int attempt;
    const char* numbered;
  } cases[] = {
      {"report.pdf", 0, "report.pdf"},
      {"report.pdf", 1, "report (1).pdf"},
      {"archive.tar.gz", 12, "archive.tar (12).gz"},
      {"README", 2, "README (2)"},
      {".zshrc", 1, ".zshrc (1)"},
      {"notes.", 3, "notes (3)."},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberedFileName(c.name, c.attempt), c.numbered);
}

TEST(OsrDragRulesTest, CopyAndMoveTogetherEndAsCopy) {
  // 17 is 16 + 1, and only that exact value is reduced to 1. 19 is 16 + 2 + 1 and passes unchanged
  // although it holds the same two bits.
  EXPECT_EQ(EndedOperation(17), 1u);
  EXPECT_EQ(EndedOperation(16), 16u);
  EXPECT_EQ(EndedOperation(0), 0u);
  EXPECT_EQ(EndedOperation(19), 19u);
}

}  // namespace
}  // namespace osr_drag
}  // namespace client
