// Tasks: real programs started, waited for, and their ends told apart as
// macOS tells them (an exit, or a signal nobody caught).
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "Foundation/Foundation.h"
#include "macos/foundation.h"
#include "macos/scoped_nsobject.h"
#include "tests/support/fake_application.h"

namespace {

NSTask* RunTask(const std::string& path, const std::vector<std::string>& arguments) {
  NSTask* task =
      NSTask::launchedTaskWithLaunchPath(NSStr(path), NSArray::arrayWithStrings(arguments));
  task->waitUntilExit();
  return task;
}

TEST(NSTaskTest, ExitsAndUncaughtSignalsAreToldApart) {
  NSAutoreleasePool pool;
  const struct {
    const char* script;
    int status;
    NSTaskTerminationReason reason;
  } cases[] = {
      {"exit 0", 0, NSTaskTerminationReasonExit},
      {"exit 1", 1, NSTaskTerminationReasonExit},
      {"exit 2", 2, NSTaskTerminationReasonExit},
      {"kill -TERM $$", SIGTERM, NSTaskTerminationReasonUncaughtSignal},
      {"kill -KILL $$", SIGKILL, NSTaskTerminationReasonUncaughtSignal},
  };
  for (const auto& c : cases) {
    NSTask* task = RunTask("/bin/sh", {"-c", c.script});
    EXPECT_TRUE(task->launchError().empty()) << task->launchError();
    EXPECT_FALSE(task->isRunning()) << c.script;
    EXPECT_EQ(task->terminationStatus(), c.status) << c.script;
    EXPECT_EQ(task->terminationReason(), c.reason) << c.script;
  }
}

// A task whose status someone else collected has failed, whether it is
// waited for or polled: SIGCHLD ignored (the kernel reaps every child), or
// another waitpid first.
TEST(NSTaskTest, AnEndWhoseStatusIsLostIsAFailure) {
  NSAutoreleasePool pool;
  const auto expectLost = [](NSTask* task) {
    EXPECT_FALSE(task->isRunning());
    EXPECT_EQ(task->terminationReason(), NSTaskTerminationReasonExit);
    EXPECT_EQ(task->terminationStatus(), NSTask::kUnknownTerminationStatus);
  };
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &previous), 0);
  NSTask* waited = RunTask("/bin/true", {});
  NSTask* polled =
      NSTask::launchedTaskWithLaunchPath(NSStr("/bin/true"), NSArray::arrayWithStrings({}));
  // Its end is seen once the kernel has reaped it; a guard, not a speed goal.
  for (int i = 0; i < 1000 && polled->isRunning(); ++i) usleep(10000);
  sigaction(SIGCHLD, &previous, nullptr);
  expectLost(waited);
  expectLost(polled);

  NSTask* reaped =
      NSTask::launchedTaskWithLaunchPath(NSStr("/bin/true"), NSArray::arrayWithStrings({}));
  int status = -1;
  ASSERT_EQ(waitpid(reaped->processIdentifier(), &status, 0), reaped->processIdentifier());
  EXPECT_EQ(status, 0);
  reaped->waitUntilExit();
  expectLost(reaped);
}

// Whatever the program's own input: a task that asks for input (unzip for
// a password) ends instead of waiting.
TEST(NSTaskTest, ATaskReadsDevNullAndHasNoControllingTerminal) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  const std::string out = dir.path() + "/out";
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  const int saved = dup(STDIN_FILENO);
  dup2(input[0], STDIN_FILENO);
  RunTask("/bin/sh", {"-c",
                      "printf '%s %s %s' \"$(readlink /proc/self/fd/0)\" $$ "
                      "\"$(cut -d' ' -f6 /proc/$$/stat)\" > \"$0\"; (: </dev/tty) 2>/dev/null || "
                      "printf ' no-tty' >> \"$0\"",
                      out});
  dup2(saved, STDIN_FILENO);
  close(saved);
  close(input[0]);
  close(input[1]);
  std::ifstream in(out);
  std::string device, pid, session, tty;
  in >> device >> pid >> session >> tty;
  EXPECT_EQ(device, "/dev/null");
  EXPECT_EQ(session, pid) << "a session of its own";
  EXPECT_EQ(tty, "no-tty");
}

TEST(NSTaskTest, ArgumentsArriveInOrderAndTheEnvironmentIsInherited) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  const std::string out = dir.path() + "/out";
  setenv("ORV_TASK_TEST", "inherited", 1);
  RunTask("/bin/sh",
          {"-c", "printf '%s|' \"$@\" \"$ORV_TASK_TEST\" > \"$0\"", out, "a b", "%@", ""});
  unsetenv("ORV_TASK_TEST");
  std::stringstream written;
  written << std::ifstream(out).rdbuf();
  EXPECT_EQ(written.str(), "a b|%@||inherited|");
}

// A set environment is the program's whole environment; the process's own,
// as ProcessEnvironment reads it, is what is inherited otherwise.
TEST(NSTaskTest, ASetEnvironmentReplacesTheInheritedOne) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  const std::string out = dir.path() + "/out";
  setenv("ORV_TASK_TEST", "inherited", 1);
  std::map<std::string, std::string> variables = macos::ProcessEnvironment();
  EXPECT_EQ(variables["ORV_TASK_TEST"], "inherited");
  variables.erase("ORV_TASK_TEST");
  variables["ORV_TASK_SET"] = "a=b c";
  macos::scoped_nsobject<NSTask> task(new NSTask());
  task->setLaunchPath(NSStr("/bin/sh"));
  task->setArguments(NSArray::arrayWithStrings(
      {"-c", "printf '%s|%s|%s' \"${ORV_TASK_TEST-unset}\" \"$ORV_TASK_SET\" \"$PATH\" > \"$0\"",
       out}));
  task->setEnvironment(NSDictionary::dictionaryWithStrings(variables));
  ASSERT_TRUE(task->launch()) << task->launchError();
  task->waitUntilExit();
  unsetenv("ORV_TASK_TEST");
  std::stringstream written;
  written << std::ifstream(out).rdbuf();
  EXPECT_EQ(written.str(), "unset|a=b c|" + variables["PATH"]);
}

TEST(NSTaskTest, ALaunchThatCannotStartIsAnswerNotACrash) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  const std::string text_file = dir.path() + "/not-executable";
  std::ofstream(text_file) << "echo hi\n";
  const std::string missing = dir.path() + "/missing";
  for (const std::string& path : {missing, text_file, dir.path(), std::string()}) {
    NSTask* task = RunTask(path, {});
    EXPECT_FALSE(task->launchError().empty()) << path;
    if (!path.empty()) {
      EXPECT_NE(task->launchError().find(path), std::string::npos);
    }
    EXPECT_EQ(task->processIdentifier(), 0) << path;
    EXPECT_FALSE(task->isRunning());
    EXPECT_EQ(task->terminationReason(), 0);
  }
  NSTask* twice = RunTask("/bin/true", {});
  EXPECT_FALSE(twice->launch());
  EXPECT_EQ(twice->launchError(), "task already launched");
}

TEST(NSTaskTest, ObserversSeeEveryLaunchAndEveryEnd) {
  NSAutoreleasePool pool;
  std::vector<std::string> seen;
  NSTask::setLaunchObserver([&](NSTask* task) {
    seen.push_back("launch " + task->launchPath()->string() + " " + task->launchError());
  });
  NSTask::setTerminationObserver(
      [&](NSTask* task) { seen.push_back("end " + std::to_string(task->terminationStatus())); });
  RunTask("/bin/sh", {"-c", "exit 3"});
  RunTask("/nonexistent", {});
  NSTask::setLaunchObserver(nullptr);
  NSTask::setTerminationObserver(nullptr);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "launch /bin/sh ");
  EXPECT_EQ(seen[1], "end 3");
  EXPECT_EQ(seen[2].rfind("launch /nonexistent launch path not accessible", 0), 0u) << seen[2];
}

}  // namespace
