/*
 * Checks how versions compare and which texts count as versions, each against a table of cases.
 */
#include "shared/update_version.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateVersionTest, ComparesNumberByNumber) {
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"7.1.0.10", "7.1.0.9", 1}, {"7.1.0.2", "7.1.0.2", 0}, {"7.1", "7.1.0.0", 0},
      {"7.1", "7.1.0.1", -1},     {"8", "7.99.99", 1},       {"007.1", "7.1", 0},
      {"999999999", "1000", 1},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(orv::CheckVersion(c.a).ok()) << c.a;
    EXPECT_EQ(orv::CompareVersions(c.a, c.b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(orv::CompareVersions(c.b, c.a), -c.order) << c.b << " " << c.a;
  }
}

TEST(UpdateVersionTest, OnlyDottedNumbersAreVersions) {
  for (const char* text : {"", ".", "7.", ".7", "7..1", "7.1a", "7.1-beta", " 7.1", "+7",
                           "1234567890", "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17"}) {
    orv::UpdateStatus status = orv::CheckVersion(text);
    EXPECT_FALSE(status.ok()) << text;
    EXPECT_NE(status.message().find("is not a version of dotted numbers"), std::string::npos);
  }
  // Sixteen numbers pass and the seventeen in the list above fail, so the two cases together pin
  // the limit from both sides.
  EXPECT_TRUE(orv::CheckVersion("1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16").ok());
}

}  // namespace
