// The platform facts as a page reads them from the helper of an installed
// browser bundle: the install path climbs out of the helper bundle, and the
// bundle version is the helper bundle's own CFBundleVersion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/bridge_scenario.h"
#include "tests/e2e/install_layout.h"

namespace orv_test {
namespace {

TEST(PlatformInfoHostTest, InstalledHelperReportsItsBundle) {
  InstallLayout install;
  HostRun run = install.Run(
      Scenario({RecordingBrowser(),
                Eval(1, "main",
                     "var info = ORV_native.getPlatformInfo();"
                     " [Object.keys(info).length, info.installPath, info.minorVersion]")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0][0].asInt(), 33);
  EXPECT_EQ(values[0][1].asString(), install.bundle());
  EXPECT_EQ(values[0][2].asString(), ORV_BUNDLE_VERSION);
}

}  // namespace
}  // namespace orv_test
