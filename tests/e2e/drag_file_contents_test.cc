// The byte write handler driven through the browser's stand-in, as the
// off-screen view's drag code drives it.
#include <gtest/gtest.h>

#include "tests/support/host_runner.h"

namespace orv_test {
namespace {

std::vector<Json::Value> Results(const HostRun& run) {
  std::vector<Json::Value> results;
  for (const Json::Value& line : run.With("result")) results.push_back(line["result"]);
  return results;
}

TEST(BytesStandInTest, GrowsSeeksAndCollects) {
  HostRun run = RunStandIn(R"({"do":"bytes","grow":8}
{"do":"bytes","write":"12345678"}
{"do":"bytes","write":"abc"}
{"do":"bytes","tell":true}
{"do":"bytes","seek":[3,2]}
{"do":"bytes","tell":true}
{"do":"bytes","seek":[17,0]}
{"do":"bytes","seek":[-5,1]}
{"do":"bytes","contents":true}
{"do":"bytes","seek":[0,3]}
)");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The 3 byte write at offset 8 outgrows the 8 byte buffer, which becomes 16. Seek origin 0
  // counts from the start, 1 from the position and 2 back from the end. Offset 17 lies past the
  // buffer, so it gives -1 and leaves the position at 13; -5 from there is 8, and the collected
  // contents stop at 8, without "abc". Origin 3 is refused.
  const std::vector<Json::Value> expected = {true, 8,  3,          11,
                                             0,    13,  // 3 back from the end of a buffer of 16
                                             -1,   0,  "12345678", -1};
  EXPECT_EQ(Results(run), expected);
}

TEST(BytesStandInTest, CommandsBeforeAHandlerOrWithoutAVerbAreMalformed) {
  const char* cases[] = {R"({"do":"bytes","tell":true})",
                         R"({"do":"bytes","grow":4}
{"do":"bytes"})",
                         R"({"do":"bytes","grow":-1})",
                         R"({"do":"bytes","grow":4}
{"do":"bytes","seek":[1]})"};
  // Status 2 together with a message that names the scenario line tells a refused command from a
  // crash.
  for (const char* scenario : cases) {
    HostRun run = RunStandIn(scenario);
    EXPECT_EQ(run.status, 2) << scenario;
    EXPECT_NE(run.errors.find("scenario line"), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace orv_test
