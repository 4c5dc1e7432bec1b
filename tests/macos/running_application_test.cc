// Running applications found by their bundle's identifier in the real
// process table, the process table itself, and the system log's routing.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "AppKit/AppKit.h"
#include "macos/processes.h"
#include "tests/support/fake_application.h"

namespace {

using orv_test::FakeApplication;

// An identifier no other test process uses.
std::string OwnIdentifier(const std::string& name) {
  return "com.orv.test." + name + "." + std::to_string(getpid());
}

std::vector<pid_t> Pids(NSArray* applications) {
  std::vector<pid_t> pids;
  for (NSObject* each : applications->objects())
    pids.push_back(static_cast<NSRunningApplication*>(each)->processIdentifier());
  return pids;
}

TEST(NSRunningApplicationTest, FindsProcessesOfBundlesWithTheIdentifierOldestFirst) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  const std::string identifier = OwnIdentifier("app");
  FakeApplication first(dir.path(), "App", identifier);
  // Start times are counted in clock ticks: let the second start later.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  FakeApplication second(dir.path(), "App", identifier);
  FakeApplication other(dir.path(), "Other", OwnIdentifier("other"));

  NSArray* found = NSRunningApplication::runningApplicationsWithBundleIdentifier(NSStr(identifier));
  EXPECT_EQ(Pids(found), (std::vector<pid_t>{first.pid(), second.pid()}));
  auto* app = static_cast<NSRunningApplication*>(found->objectAtIndex(0));
  EXPECT_EQ(app->bundleIdentifier()->string(), identifier);
  EXPECT_EQ(app->bundlePath()->string(), first.bundle());
  EXPECT_FALSE(app->isTerminated());

  // One character off, or no identifier, finds nothing.
  EXPECT_EQ(NSRunningApplication::runningApplicationsWithBundleIdentifier(
                NSStr(identifier.substr(0, identifier.size() - 1)))
                ->count(),
            0u);
  FakeApplication unnamed(dir.path(), "Unnamed", "");
  EXPECT_EQ(NSRunningApplication::runningApplicationsWithBundleIdentifier(NSStr(""))->count(), 0u);
  EXPECT_EQ(NSRunningApplication::runningApplicationsWithBundleIdentifier(nullptr)->count(), 0u);

  first.Quit();
  EXPECT_TRUE(app->isTerminated());
  EXPECT_EQ(Pids(NSRunningApplication::runningApplicationsWithBundleIdentifier(NSStr(identifier))),
            std::vector<pid_t>{second.pid()});
}

TEST(NSRunningApplicationTest, AProgramOutsideABundleOrWithoutInfoIsNoApplication) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  const std::string identifier = OwnIdentifier("loose");
  // The Info.plist names the identifier, but the program lies beside
  // Contents/MacOS, not in it.
  const std::string bundle = orv_test::WriteBundleInfo(dir.path(), "Loose", identifier);
  orv_test::CopyProgram("/bin/sleep", bundle + "/Contents/Loose");
  NSTask* loose = NSTask::launchedTaskWithLaunchPath(NSStr(bundle + "/Contents/Loose"),
                                                     NSArray::arrayWithStrings({"600"}));
  ASSERT_TRUE(loose->launchError().empty());
  FakeApplication without_plist(dir.path(), "Bare", "unused");
  std::remove((without_plist.bundle() + "/Contents/Info.plist").c_str());
  EXPECT_EQ(
      NSRunningApplication::runningApplicationsWithBundleIdentifier(NSStr(identifier))->count(),
      0u);
  std::map<std::string, std::string> info;
  EXPECT_FALSE(macos::BundleInfoForProcess(without_plist.pid(), &info));
  EXPECT_FALSE(macos::BundleInfoForProcess(getpid(), &info));
  kill(loose->processIdentifier(), SIGKILL);
  loose->waitUntilExit();
}

TEST(NSRunningApplicationTest, ActivationIsOneSystemLogLineWhileTheApplicationRuns) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  const std::string identifier = OwnIdentifier("front");
  FakeApplication fake(dir.path(), "Front", identifier);
  std::vector<std::string> logged;
  macos::SetSystemLogHandler([&](const std::string& text) { logged.push_back(text); });
  NSArray* found = NSRunningApplication::runningApplicationsWithBundleIdentifier(NSStr(identifier));
  ASSERT_EQ(found->count(), 1u);
  auto* app = static_cast<NSRunningApplication*>(found->objectAtIndex(0));
  EXPECT_TRUE(app->activateWithOptions(NSApplicationActivateAllWindows));
  fake.Quit();
  EXPECT_FALSE(app->activateWithOptions(NSApplicationActivateAllWindows));
  macos::SetSystemLogHandler(nullptr);
  EXPECT_EQ(logged, std::vector<std::string>{"Activating " + identifier + " (pid " +
                                             std::to_string(app->processIdentifier()) +
                                             ") with options 1"});
}

TEST(ProcessTableTest, ListsLiveProcessesWithOwnerCommandAndBundleInfo) {
  orv_test::ScratchFolder dir;
  FakeApplication fake(dir.path(), "Table", OwnIdentifier("table"));
  bool found_self = false, found_fake = false;
  pid_t previous = 0;
  for (const macos::ProcessRecord& record : macos::ProcessTable()) {
    EXPECT_LT(previous, record.pid);
    previous = record.pid;
    if (record.pid == getpid()) {
      found_self = true;
      EXPECT_EQ(record.uid, geteuid());
    }
    if (record.pid == fake.pid()) {
      found_fake = true;
      EXPECT_EQ(record.command, "Table");
      EXPECT_EQ(record.executable, fake.bundle() + "/Contents/MacOS/Table");
    }
  }
  EXPECT_TRUE(found_self);
  EXPECT_TRUE(found_fake);
  std::map<std::string, std::string> info;
  ASSERT_TRUE(macos::BundleInfoForProcess(fake.pid(), &info));
  EXPECT_EQ(info["CFBundleName"], "Table");
  EXPECT_EQ(info["CFBundleIdentifier"], OwnIdentifier("table"));
  fake.Quit();
  EXPECT_FALSE(macos::BundleInfoForProcess(fake.pid(), &info));
}

}  // namespace
