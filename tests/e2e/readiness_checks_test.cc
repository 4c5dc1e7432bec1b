// The readiness checks end to end, on the real folders of a temporary
// installation, through the helper under orv-host.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/bridge_scenario.h"
#include "tests/e2e/install_layout.h"

namespace orv_test {
namespace {

const char kAddReadinessTests[] = "received = []; ORV_native.addReadinessTests('[]'); received";
const char kGetSavedReadiness[] = "received = []; ORV_native.getSavedReadiness(); received";

// The JSON text of the page's readiness list after the native test was
// appended to an empty one.
std::string FolderTestList(const InstallLayout& install, bool pass, const std::string& message) {
  return R"([{"testName":"Folder Permissions","pass":)" + std::string(pass ? "true" : "false") +
         R"(,"className":"com.veltmarkgroup.tessary.appreadiness.test.FolderPermissionsReadinessTest",)"
         R"("version":"1.0","required":1,"selected":0,"userInteraction":0,"client":1,)"
         R"("installer":1,"studentLogin":1,"clientStartup":0,"text":{"description":)"
         R"("Verifies R/W access to the following ORV TESSARY folders","detail":"Main Folder [)" +
         install.bundle() + "] <br/>Saved Readiness Checks [" + install.saved() +
         R"(] <br/>","message":")" + message + R"("},"id":1,"order":1}])";
}

Json::Value Event(const std::string& name, const std::string& payload) {
  Json::Value event(Json::arrayValue);
  event.append(name);
  event.append(payload);
  return event;
}

TEST(ReadinessHostTest, FolderTestCreatesTheSavedResultsFolderAndLeavesNoProbe) {
  InstallLayout install;
  HostRun run = install.Run(
      Scenario({RecordingBrowser(), Eval(1, "main", kAddReadinessTests),
                Eval(1, "main",
                     "received = [];"
                     " ORV_native.emit({event: 'addReadinessTests', payload: '[{}, {}, {}]'});"
                     " ORV_native.emit({event: 'addReadinessTests', payload: '{}'});"
                     " ORV_native.addReadinessTests('not json');"
                     " var list = JSON.parse(received[0][1]);"
                     " [list.length, list[3].testName, list[3].id, list[3].order,"
                     "  received[1], received[2]]")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 2u);
  Json::Value expected(Json::arrayValue);
  expected.append(
      Event("addReadinessTests", FolderTestList(install, true, "You can write to the folder(s).")));
  EXPECT_EQ(values[0], expected);
  // Appended after the page's own tests; anything but an array comes back
  // untouched.
  EXPECT_EQ(values[1], ParseJson(R"([4, "Folder Permissions", 4, 4,
      ["addReadinessTests", "{}"], ["addReadinessTests", "not json"]])"));

  EXPECT_EQ(ModeOf(install.saved()), 0777);
  EXPECT_EQ(NamesIn(install.saved()), std::vector<std::string>{});
  EXPECT_EQ(NamesIn(install.bundle()), std::vector<std::string>{"Contents"});
}

TEST(ReadinessHostTest, OnlyReadingSavedResultsResetsTheFolderBits) {
  InstallLayout install;
  mkdir(install.saved().c_str(), 0700);
  chmod(install.saved().c_str(), 0750);
  HostRun before = install.Run(Scenario({RecordingBrowser(), Eval(1, "main", kAddReadinessTests)}));
  ASSERT_TRUE(RanCleanly(before)) << before.errors;
  EXPECT_EQ(ModeOf(install.saved()), 0750);

  HostRun after = install.Run(Scenario({RecordingBrowser(), Eval(1, "main", kGetSavedReadiness)}));
  ASSERT_TRUE(RanCleanly(after)) << after.errors;
  EXPECT_EQ(ModeOf(install.saved()), 0777);
  Json::Value expected(Json::arrayValue);
  expected.append(Event("getSavedReadiness", "null\n"));  // no file taken
  EXPECT_EQ(Evals(after), std::vector<Json::Value>{expected});
}

TEST(ReadinessHostTest, AFileWhereTheFolderShouldBeIsLeftAlone) {
  InstallLayout install;
  WriteFile(install.saved(), "keep");
  HostRun run = install.Run(Scenario({RecordingBrowser(), Eval(1, "main", kAddReadinessTests),
                                      Eval(1, "main", kGetSavedReadiness)}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(
      values[0][0][1].asString(),
      FolderTestList(install, false, "Folder name does not exist: [" + install.saved() + "]"));
  EXPECT_EQ(values[1][0], Event("getSavedReadiness", "{}"));
  EXPECT_EQ(ReadFile(install.saved()), "keep");
}

TEST(ReadinessHostTest, SavedResultsComeBackAsOneOldStyleText) {
  InstallLayout install;
  const std::string& saved = install.saved();
  mkdir(saved.c_str(), 0700);
  WriteFile(saved + "/a.json", R"({"x": 1, "list": [1, 2.5]})");
  WriteFile(saved + "/B.JSON", R"([true, null, "s"])");
  WriteFile(saved + "/c.txt", R"({"ignored": true})");
  WriteFile(saved + "/d.json", "not json");
  WriteFile(saved + "/empty.json", "");
  WriteFile(saved + "/h.json.bak", "{}");
  WriteFile(saved + "/.json", "5");
  WriteFile(saved + "/g.Json", R"("text")");
  WriteFile(saved + "/f.json",
            "/* saved by the browser */ {\"n\": 0.1, // a tenth\n \"s\": \"caf\\u00e9 \xC3\xA9\"}");
  WriteFile(saved + "/ctrl.json", R"("tab	\u0001")");
  mkdir((saved + "/e.json").c_str(), 0755);
  WriteFile(saved + "/e.json/z.json", "1");
  symlink("a.json", (saved + "/link.json").c_str());

  HostRun run = install.Run(Scenario({RecordingBrowser(), Eval(1, "main", kGetSavedReadiness)}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1u);
  // Members in byte order of the names; jsoncpp 0.5's numbers and escapes;
  // bytes from 0x80 up as they were.
  EXPECT_EQ(
      values[0][0][1].asString(),
      "{\".json\":5,\"B.JSON\":[true,null,\"s\"],\"a.json\":{\"list\":[1,2.50],\"x\":1},"
      "\"ctrl.json\":\"tab\\t\\u0001\",\"f.json\":{\"n\":0.10,\"s\":\"caf\xC3\xA9 \xC3\xA9\"},"
      "\"g.Json\":\"text\",\"link.json\":{\"list\":[1,2.50],\"x\":1}}\n");
  EXPECT_EQ(ModeOf(saved), 0777);
}

TEST(ReadinessHostTest, AnApplicationEmitThatThrowsGetsTheFallbackText) {
  InstallLayout install;
  HostRun run = install.Run(
      Scenario({RecordingBrowser(),
                Eval(1, "main",
                     "var original = ORV.eventBridge.receiver.emit;"
                     " function failOnce() { received = []; var failed = false;"
                     "   ORV.eventBridge.receiver.emit = function() {"
                     "     if (!failed) { failed = true; throw new Error('busy'); }"
                     "     original.apply(null, arguments); }; }"),
                Eval(1, "main", "failOnce(); ORV_native.getSavedReadiness(); received"),
                Eval(1, "main", "failOnce(); ORV_native.addReadinessTests('[]'); received")}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[1], ParseJson(R"([["getSavedReadiness", "{}"]])"));
  EXPECT_EQ(values[2], ParseJson(R"([["addReadinessTests", "[]"]])"));  // untouched
}

TEST(ReadinessHostTest, APlantedLinkUnderAProbeNameIsNotFollowed) {
  InstallLayout install;
  mkdir(install.saved().c_str(), 0777);
  const std::string victim = install.root() + "/victim.txt";
  WriteFile(victim, "precious data");
  // Every name the probe can take in the next minute, in both folders.
  const long now = static_cast<long>(time(nullptr));
  for (long second = now - 1; second <= now + 60; ++second) {
    for (int number = 0; number < 30; ++number) {
      const std::string name = "/temp." + std::to_string(second) + std::to_string(number);
      ASSERT_EQ(symlink(victim.c_str(), (install.bundle() + name).c_str()), 0);
      ASSERT_EQ(symlink(victim.c_str(), (install.saved() + name).c_str()), 0);
    }
  }
  HostRun run = install.Run(Scenario({RecordingBrowser(), Eval(1, "main", kAddReadinessTests)}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0][0][1].asString(),
            FolderTestList(install, false, "Unable to write to folder: [" + install.saved() + "]"));
  EXPECT_EQ(ReadFile(victim), "precious data");
  EXPECT_EQ(NamesIn(install.saved()).size(), 62u * 30u);
}

// An install whose saved results live on another disk, linked in.
TEST(ReadinessHostTest, ALinkedSavedResultsFolderCountsAsTheFolderItPointsTo) {
  InstallLayout install;
  const std::string elsewhere = install.root() + "/other-disk";
  mkdir(elsewhere.c_str(), 0700);
  chmod(elsewhere.c_str(), 0700);
  WriteFile(elsewhere + "/a.json", R"({"saved": 1})");
  ASSERT_EQ(symlink(elsewhere.c_str(), install.saved().c_str()), 0);
  HostRun run = install.Run(Scenario({RecordingBrowser(), Eval(1, "main", kAddReadinessTests),
                                      Eval(1, "main", kGetSavedReadiness)}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0][0][1].asString(),
            FolderTestList(install, true, "You can write to the folder(s)."));
  EXPECT_EQ(values[1][0], Event("getSavedReadiness", "{\"a.json\":{\"saved\":1}}\n"));
  EXPECT_EQ(ModeOf(elsewhere), 0700);
  EXPECT_EQ(NamesIn(elsewhere), std::vector<std::string>{"a.json"});
}

// A leftover file under the probe's first name: another name is drawn.
TEST(ReadinessHostTest, ATakenProbeNameGivesWayToANewOne) {
  InstallLayout install;
  mkdir(install.saved().c_str(), 0777);
  // The renderer's rand is unseeded: its second number names the first
  // probe of the saved-results folder (the bundle's takes the first).
  std::srand(1);
  std::rand();
  const std::string number = std::to_string(std::rand() % 30);
  std::vector<std::string> leftovers;
  const long now = static_cast<long>(time(nullptr));
  for (long second = now - 1; second <= now + 60; ++second) {
    leftovers.push_back("temp." + std::to_string(second) + number);
    WriteFile(install.saved() + "/" + leftovers.back(), "left over");
  }
  HostRun run = install.Run(Scenario({RecordingBrowser(), Eval(1, "main", kAddReadinessTests)}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0][0][1].asString(),
            FolderTestList(install, true, "You can write to the folder(s)."));
  std::sort(leftovers.begin(), leftovers.end());
  EXPECT_EQ(NamesIn(install.saved()), leftovers);
  EXPECT_EQ(ReadFile(install.saved() + "/" + leftovers[0]), "left over");
}

TEST(ReadinessHostTest, OnlyRegularFilesUpToTheBoundAreRead) {
  InstallLayout install;
  const std::string& saved = install.saved();
  mkdir(saved.c_str(), 0777);
  const off_t bound = 16 * 1024 * 1024;
  WriteFile(saved + "/at_bound.json", "1");
  ASSERT_EQ(truncate((saved + "/at_bound.json").c_str(), bound), 0);
  WriteFile(saved + "/past_bound.json", "2");
  ASSERT_EQ(truncate((saved + "/past_bound.json").c_str(), bound + 1), 0);
  // Nobody writes into these: reading them would wait for ever.
  ASSERT_EQ(mkfifo((saved + "/pipe.json").c_str(), 0600), 0);
  ASSERT_EQ(symlink("pipe.json", (saved + "/to_pipe.json").c_str()), 0);
  HostRun run = install.Run(Scenario({RecordingBrowser(), Eval(1, "main", kGetSavedReadiness)}));
  ASSERT_TRUE(RanCleanly(run)) << run.errors;
  const std::vector<Json::Value> values = Evals(run);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0][0], Event("getSavedReadiness", "{\"at_bound.json\":1}\n"));
}

// The page's queued log lines at WARN, without their headers.
const char kWarnings[] =
    "received = []; ORV_native.emit({event: 'DoSendLogs'});"
    " received.filter(function(r) { return r[0] == 'LogMessage' && r[1] == 'warn'; })"
    "  .map(function(r) { return r[2].replace(/^.* - /, ''); })";

// The warnings of the eval whose value is |warnings| that contain |text|.
std::vector<std::string> Containing(const Json::Value& warnings, const std::string& text) {
  std::vector<std::string> found;
  for (const Json::Value& line : warnings) {
    if (line.asString().find(text) != std::string::npos) found.push_back(line.asString());
  }
  return found;
}

// The WARN line of the files left out for the bounds, before their names.
const char kBounds[] =
    "Saved readiness results left out, past the bound of 16777216 bytes, 250000 values or"
    " 1000 files read at once, or of 33554432 bytes in the answer: ";

// The names of the saved results the page got.
const char kSavedNames[] =
    "received = []; ORV_native.getSavedReadiness();"
    " Object.keys(JSON.parse(received[0][1]) || {}).sort()";

// Whatever another user puts in the folder, one reading takes a bounded
// share of it; what it leaves out is named on one WARN line. (Made by this
// test; as root, handed to user 65534 as another user would have left them.)
TEST(ReadinessHostTest, ReadingSavedResultsKeepsToItsBoundsWhateverTheFolderHolds) {
  const struct {
    const char* what;
    int files;
    size_t bytes;       // of each
    bool array;         // [0,0,...] rather than one string
    size_t taken;       // of |files|
    const char* named;  // a name on the WARN line
  } cases[] = {
      {"values: each array alone is past the bound", 4, 1 << 20, true, 0, "stuffed-3.json"},
      {"bytes: two fit, the third goes past", 3, 6 << 20, false, 2, "stuffed-"},
      {"files", 1001, 4, false, 1000, "stuffed-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstallLayout install;
    mkdir(install.saved().c_str(), 0777);
    for (int i = 0; i < c.files; ++i) {
      const std::string path = install.saved() + "/stuffed-" + std::to_string(i) + ".json";
      std::string text(c.bytes, c.array ? '0' : 'x');
      for (size_t at = 1; c.array && at + 1 < text.size(); at += 2) text[at] = ',';
      text.front() = c.array ? '[' : '"';
      text.back() = c.array ? ']' : '"';
      WriteFile(path, text);
      if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
      }
    }
    HostRun run = install.Run(
        Scenario({RecordingBrowser(), Eval(1, "main", kSavedNames), Eval(1, "main", kWarnings)}));
    ASSERT_TRUE(RanCleanly(run)) << run.errors;
    const std::vector<Json::Value> values = Evals(run);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].size(), c.taken);
    const std::vector<std::string> warnings = Containing(values[1], kBounds);
    ASSERT_EQ(warnings.size(), 1u) << values[1];
    EXPECT_NE(warnings[0].find(c.named), std::string::npos) << warnings[0];
  }
}

// The length of the page's answer and the names in it.
const char kAnswerShape[] =
    "received = []; ORV_native.getSavedReadiness(); var answer = received[0][1];"
    " [answer.length, Object.keys(JSON.parse(answer) || {}).sort()]";

// A file read within the bounds can be written back six times as long: the
// answer keeps to 32 MiB, and what would pass it is left out. The files are
// written by another user (65534), as anyone can in the folder.
TEST(ReadinessHostTest, TheAnswerKeepsToItsBoundWhateverAnotherUserWrites) {
  if (geteuid() != 0) GTEST_SKIP() << "writing as another user needs root (setpriv)";
  const size_t kBound = 32 << 20;
  // The answer with ctrl.json alone, less its string.
  const size_t kAround = std::string("{\"ctrl.json\":\"\"}\n").size();
  const struct {
    const char* what;
    size_t controls;  // bytes 0x01 in ctrl.json's string, each six in the answer
    size_t plain;     // then plain bytes, one each
    bool beside;      // ok.json ("1") beside it
    const char* shape;
  } cases[] = {
      {"16 MiB of 0x01", (16 << 20) - 16, 0, true, R"([14, ["ok.json"]])"},
      {"an answer of exactly the bound", (kBound - kAround) / 6, (kBound - kAround) % 6, false,
       R"([33554432, ["ctrl.json"]])"},
      {"one byte past the bound", (kBound - kAround) / 6, (kBound - kAround) % 6 + 1, false,
       R"([5, []])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstallLayout install;
    mkdir(install.saved().c_str(), 0777);
    chmod(install.saved().c_str(), 0777);
    if (c.beside) WriteFile(install.saved() + "/ok.json", "1");
    const std::string source = install.root() + "/ctrl.source";
    WriteFile(source, '"' + std::string(c.controls, '\x01') + std::string(c.plain, 'x') + '"');
    std::string out, err;
    ASSERT_EQ(RunProgram("/usr/bin/setpriv",
                         {"--reuid=65534", "--regid=65534", "--clear-groups", "--", "/bin/cp",
                          source, install.saved() + "/ctrl.json"},
                         &out, &err),
              0)
        << err;
    HostRun run = install.Run(
        Scenario({RecordingBrowser(), Eval(1, "main", kAnswerShape), Eval(1, "main", kWarnings)}));
    ASSERT_TRUE(RanCleanly(run)) << run.errors;
    const std::vector<Json::Value> values = Evals(run);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], ParseJson(c.shape));
    const bool taken = values[0][1].size() > 0 && values[0][1][0] == "ctrl.json";
    EXPECT_EQ(Containing(values[1], "Saved readiness results left out").size(), taken ? 0u : 1u)
        << values[1];
    if (!taken) {
      EXPECT_EQ(Containing(values[1], std::string(kBounds) + "[\"ctrl.json\"]").size(), 1u)
          << values[1];
    }
  }
}

// Where hard links are not protected, another user can give a private file
// a second name in the folder: however it is reached and whoever owns it,
// such a file is not read. (Made by root here, standing in for such a host.)
TEST(ReadinessHostTest, ASavedFileOfMoreThanOneNameIsLeftOut) {
  if (geteuid() != 0) GTEST_SKIP() << "files of root and of another user need root to make";
  const struct {
    const char* what;
    uid_t owner;        // of the private file
    bool through_link;  // root's own symbolic link in the folder, to a second name
  } cases[] = {
      {"root's private file", 0, false},
      {"another user's private file", 65534, false},
      {"through root's own link", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstallLayout install;
    mkdir(install.saved().c_str(), 0777);
    WriteFile(install.saved() + "/a.json", "1");
    const std::string secret = install.root() + "/key.json";
    WriteFile(secret, R"({"key": "s3cr3t"})", 0600);
    ASSERT_EQ(chown(secret.c_str(), c.owner, c.owner), 0);
    const std::string planted = install.saved() + "/planted.json";
    if (c.through_link) {
      ASSERT_EQ(link(secret.c_str(), (install.root() + "/second.json").c_str()), 0);
      ASSERT_EQ(symlink(secret.c_str(), planted.c_str()), 0);
    } else {
      ASSERT_EQ(link(secret.c_str(), planted.c_str()), 0);
    }
    HostRun run = install.Run(Scenario(
        {RecordingBrowser(), Eval(1, "main", kGetSavedReadiness), Eval(1, "main", kWarnings)}));
    ASSERT_TRUE(RanCleanly(run)) << run.errors;
    const std::vector<Json::Value> values = Evals(run);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0][0], Event("getSavedReadiness", "{\"a.json\":1}\n"));
    EXPECT_EQ(Containing(values[1],
                         "Saved readiness results left out, files of more than one name:"
                         " [\"planted.json\"]")
                  .size(),
              1u)
        << values[1];
    for (const Json::Value& value : values) {
      EXPECT_EQ(value.toStyledString().find("s3cr3t"), std::string::npos);
    }
  }
}

// The folder that holds the bundle is open to others, and so is the
// saved-results folder: a link at the folder, or at a file in it, counts
// only when it is root's or this user's.
TEST(ReadinessHostTest, OnlyATrustedOwnersLinkCountsInTheSavedResults) {
  const struct {
    const char* what;
    bool at_folder;  // else a file link in a real folder beside a.json
    uid_t owner;
    // When not 0: the link points to hop.json beside it, a link of this
    // user to the secret.
    uid_t hop_owner;
    bool folder_test_passes;
    const char* saved_text;
    size_t warned;  // WARN lines naming the link
  } cases[] = {
      {"another user's link at the folder", true, 65534, 0, false, "{}", 2},
      {"root's own link at the folder", true, 0, 0, true, "{\"key.json\":{\"key\":\"s3cr3t\"}}\n",
       0},
      {"another user's link at a file", false, 65534, 0, true, "{\"a.json\":1}\n", 1},
      {"root's own link at a file", false, 0, 0, true,
       "{\"a.json\":1,\"planted.json\":{\"key\":\"s3cr3t\"}}\n", 0},
      // hop.json is left out on its own too, with a line of its own.
      {"another user's link behind root's own", false, 0, 65534, true, "{\"a.json\":1}\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (geteuid() != 0) GTEST_SKIP() << "links of root and of another user need root to make";
    InstallLayout install;
    const std::string secret = install.root() + "/root-only";
    mkdir(secret.c_str(), 0700);
    WriteFile(secret + "/key.json", R"({"key": "s3cr3t"})");
    std::string link = install.saved();
    if (!c.at_folder) {
      mkdir(install.saved().c_str(), 0777);
      WriteFile(install.saved() + "/a.json", "1");
      link += "/planted.json";
    }
    const std::string target = c.at_folder ? secret : secret + "/key.json";
    if (c.hop_owner != 0) {
      const std::string hop = install.saved() + "/hop.json";
      ASSERT_EQ(symlink(target.c_str(), hop.c_str()), 0);
      ASSERT_EQ(lchown(hop.c_str(), c.hop_owner, c.hop_owner), 0);
    }
    ASSERT_EQ(symlink(c.hop_owner != 0 ? "hop.json" : target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), c.owner, c.owner), 0);
    HostRun run =
        install.Run(Scenario({RecordingBrowser(), Eval(1, "main", kAddReadinessTests),
                              Eval(1, "main", kGetSavedReadiness), Eval(1, "main", kWarnings)}));
    ASSERT_TRUE(RanCleanly(run)) << run.errors;
    const std::vector<Json::Value> values = Evals(run);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0][0][1].asString(),
              c.folder_test_passes
                  ? FolderTestList(install, true, "You can write to the folder(s).")
                  : FolderTestList(install, false,
                                   "Folder name does not exist: [" + install.saved() + "]"));
    EXPECT_EQ(values[1][0], Event("getSavedReadiness", c.saved_text));
    // One line for each use: both checks use the folder, only the reading
    // the files in it.
    EXPECT_EQ(Containing(values[2], "Not using " + link +
                                        ": a link of user 65534, neither this process's user"
                                        " nor root")
                  .size(),
              c.warned)
        << values[2];
    for (const Json::Value& value : values) {
      if (c.owner != 0 || c.hop_owner != 0) {
        EXPECT_EQ(value.toStyledString().find("s3cr3t"), std::string::npos);
      }
    }
    // Nothing made, removed or changed through the link, nor in its place.
    EXPECT_EQ(NamesIn(secret), std::vector<std::string>{"key.json"});
    EXPECT_EQ(ModeOf(secret), 0700);
    struct stat status;
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
  }
}

// Permission bits stop writes only for a user other than root.
TEST(ReadinessHostTest, UnwritableFoldersFailTheTest) {
  const struct {
    const char* what;
    mode_t root_mode, bundle_mode;
    bool saved_exists;
    bool bundle_fails;  // else the saved-results folder's message stands
    const char* saved_text;
  } cases[] = {
      {"bundle unwritable", 0777, 0555, false, true, "null\n"},
      {"saved folder cannot be made", 0555, 0777, false, false, "{}"},
      {"both unwritable: the saved folder's message stands", 0555, 0555, false, false, "{}"},
      {"saved folder unwritable", 0755, 0777, true, false, "null\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstallLayout install;
    std::string why_not;
    if (!install.CanRunUnprivileged(&why_not)) GTEST_SKIP() << why_not;
    if (c.saved_exists) {
      mkdir(install.saved().c_str(), 0555);
      chmod(install.saved().c_str(), 0555);
    }
    chmod(install.bundle().c_str(), c.bundle_mode);
    chmod(install.root().c_str(), c.root_mode);
    HostRun run =
        install.RunUnprivileged(Scenario({RecordingBrowser(), Eval(1, "main", kAddReadinessTests),
                                          Eval(1, "main", kGetSavedReadiness)}));
    ASSERT_TRUE(RanCleanly(run)) << run.errors;
    const std::vector<Json::Value> values = Evals(run);
    ASSERT_EQ(values.size(), 2u);

    std::string message;
    if (c.bundle_fails) {
      message = "Unable to write to folder: [" + install.bundle() + "]";
    } else if (c.saved_exists) {
      message = "Unable to write to folder: [" + install.saved() + "]";
    } else {
      message = "Folder name does not exist: [" + install.saved() + "]";
    }
    EXPECT_EQ(values[0][0][1].asString(), FolderTestList(install, false, message));
    EXPECT_EQ(values[1][0], Event("getSavedReadiness", c.saved_text));
    if (c.bundle_fails) {
      EXPECT_EQ(ModeOf(install.saved()), 0777);
    }
  }
}

}  // namespace
}  // namespace orv_test
