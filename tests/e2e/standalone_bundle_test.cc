// A copy of the built bundle runs on its own: with the checkout and the build
// folder gone, as on any machine it is copied to, the stand-in and the
// helper still start and the helper's V8 still runs page script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/bridge_scenario.h"
#include "tests/e2e/install_layout.h"

namespace orv_test {
namespace {

// Empty file systems over the checkout and the build folder, in a mount
// namespace of the run's own, so nothing outside the test changes.
const char kHideAndRun[] =
    "mount -t tmpfs hidden \"$1\" && mount -t tmpfs hidden \"$2\" && shift 2 && exec \"$@\"";

class StandaloneBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0)
      GTEST_SKIP() << "hiding the checkout takes a mount namespace: run as root with unshare";
    // A chroot whose root is no mount point cannot keep a namespace's mounts
    // private; nothing may be mounted there.
    std::string out, err;
    if (RunProgram("/usr/bin/unshare", {"-m", "--", "/bin/true"}, &out, &err) != 0)
      GTEST_SKIP() << "no private mount namespace here: " << err;
    for (const std::string hidden : {ORV_SOURCE_DIR, ORV_BINARY_DIR}) {
      if (install_.root().compare(0, hidden.size() + 1, hidden + "/") == 0)
        GTEST_SKIP() << "the temporary folder lies inside " << hidden << ", which the test hides";
    }
  }

  // Runs |program| from the copy with |args| while the build is hidden.
  HostRun RunHidden(const std::string& program, const std::vector<std::string>& args) {
    // The build folder first: it may lie inside the checkout.
    std::vector<std::string> all = {"-m",           "--",           "/bin/sh",
                                    "-c",           kHideAndRun,    "hide-and-run",
                                    ORV_BINARY_DIR, ORV_SOURCE_DIR, program};
    all.insert(all.end(), args.begin(), args.end());
    std::string out, err;
    const int status = RunProgram("/usr/bin/unshare", all, &out, &err);
    return ParseHostRun(status, out, err);
  }

  InstallLayout install_;
};

TEST_F(StandaloneBundleTest, TheStandInRunsFromACopyWithTheBuildGone) {
  const std::string scenario = install_.root() + "/view.jsonl";
  WriteFile(scenario, R"({"do":"view","frame":[0,0,800,600],"window":{"scale":2,"number":7}})"
                      "\n");
  HostRun run = RunHidden(install_.bundle() + "/Contents/MacOS/ORVTessary", {scenario});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.With("done").size(), 1u) << run.errors;
}

TEST_F(StandaloneBundleTest, TheHelperRunsPageScriptFromACopyWithTheBuildGone) {
  const std::string scenario = install_.root() + "/host/scenario.jsonl";
  WriteFile(scenario, Scenario({RecordingBrowser(), Eval(1, "main", "6 * 7")}));
  HostRun run = RunHidden(install_.host(), {"--helper", install_.helper(), scenario});
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  EXPECT_EQ(Evals(run), std::vector<Json::Value>{42});
}

}  // namespace
}  // namespace orv_test
