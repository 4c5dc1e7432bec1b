// The launcher waits for the Installer and starts the browser in readiness
// mode: run as shipped, from a copy of the browser bundle with the browser's
// stand-in in it, beside fake Installers.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/built_bundle.h"
#include "tests/support/eventually.h"
#include "tests/support/fake_application.h"
#include "tests/support/files.h"

extern char** environ;

namespace {

using orv_test::Eventually;
using orv_test::FakeApplication;
using orv_test::ScratchFolder;

const char kInstaller[] = "com.apple.installer";
const char kStarted[] = R"({"started":["--orv-readiness","--enable-logging=stderr","--v=1"]})";

using orv_test::ReadFile;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Copies the launcher into FOLDER/Readiness.app as it ships; answers the
// program's path.
std::string PlaceLauncher(const std::string& folder) {
  const std::string bundle =
      orv_test::WriteBundleInfo(folder, "Readiness", "com.orv.tessary.readiness");
  const std::string program = bundle + "/Contents/MacOS/Readiness";
  orv_test::CopyProgram(ORV_READINESS_PATH, program);
  return program;
}

// A copy of the built browser bundle under ROOT: the stand-in as its
// executable and the launcher in its Frameworks folder; answers the
// launcher's path.
std::string PlaceBrowserBundle(const std::string& root) {
  const std::string app = root + "/ORVTessary.app";
  orv_test::CopyBuiltBundle(app);
  return app + "/Contents/Frameworks/Readiness.app/Contents/MacOS/Readiness";
}

// The launcher running, its standard output (shared with the browser it
// starts) and error in files.
class Launcher {
 public:
  Launcher(const std::string& program, const std::string& folder)
      : out_(folder + "/out"), err_(folder + "/err") {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);
  }
  ~Launcher() {
    if (pid_ == 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  bool Running() {
    if (pid_ == 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = 0;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  // The exit status once it has ended; -1 when killed or still running.
  int Finish() {
    Eventually([this] { return !Running(); });
    return status_;
  }
  std::string Out() const { return ReadFile(out_); }
  std::string Err() const { return ReadFile(err_); }
  // The browser's line, once the browser has written it.
  Json::Value Started() const {
    std::string out;
    Eventually([&] { return (out = Out()).find('\n') != std::string::npos; });
    Json::Value line;
    Json::Reader().parse(out, line);
    return line;
  }

 private:
  std::string out_, err_;
  pid_t pid_ = 0;
  int status_ = -1;
};

// Counts the openings of a file, so that a test sees the launcher's polls
// go by (each reads the Info.plist of every running application) instead of
// sleeping for a time it hopes is long enough.
class OpenCounter {
 public:
  explicit OpenCounter(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(inotify_add_watch(fd_, path.c_str(), IN_OPEN), 0) << path;
  }
  ~OpenCounter() { close(fd_); }
  // The openings since the counter was made.
  size_t Count() {
    alignas(inotify_event) char events[4096];
    ssize_t got;
    while ((got = read(fd_, events, sizeof events)) > 0) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->mask & IN_OPEN) ++count_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count_;
  }

 private:
  const int fd_;
  size_t count_ = 0;
};

std::string InfoPlist(const FakeApplication& application) {
  return application.bundle() + "/Contents/Info.plist";
}

Json::Value Parse(const std::string& text) {
  Json::Value value;
  Json::Reader().parse(text, value);
  return value;
}

std::string Activation(pid_t pid) {
  return std::string("Activating ") + kInstaller + " (pid " + std::to_string(pid) +
         ") with options 1";
}

TEST(ReadinessLauncherTest, WithoutAnInstallerTheBrowserStartsAtOnceWithTheThreeSwitchesInOrder) {
  ScratchFolder dir;
  Launcher launcher(PlaceBrowserBundle(dir.path()), dir.path());
  EXPECT_EQ(launcher.Finish(), 0);
  EXPECT_EQ(launcher.Started(), Parse(kStarted));
  EXPECT_EQ(Count(launcher.Out(), "\n"), 1u) << launcher.Out();
  EXPECT_EQ(launcher.Err().find("Activating"), std::string::npos) << launcher.Err();
}

TEST(ReadinessLauncherTest, ARunningInstallerIsActivatedOnceAndWaitedFor) {
  ScratchFolder dir;
  FakeApplication installer(dir.path(), "Installer", kInstaller);
  const pid_t installer_pid = installer.pid();
  Launcher launcher(PlaceBrowserBundle(dir.path()), dir.path());
  ASSERT_TRUE(Eventually([&] { return launcher.Err().find("Activating") != std::string::npos; }))
      << launcher.Err();
  // Several polls go by while the Installer runs.
  OpenCounter polls(InfoPlist(installer));
  ASSERT_TRUE(Eventually([&] { return polls.Count() >= 2; }));
  EXPECT_TRUE(launcher.Running());
  EXPECT_EQ(launcher.Out(), "");
  installer.Quit();
  EXPECT_EQ(launcher.Finish(), 0);
  EXPECT_EQ(launcher.Started(), Parse(kStarted));
  EXPECT_EQ(Count(launcher.Err(), "Activating"), 1u) << launcher.Err();
  EXPECT_EQ(Count(launcher.Err(), Activation(installer_pid)), 1u) << launcher.Err();
}

// A list of |size| bytes naming |identifier|, padded with '&' in a string.
std::string PaddedInfo(size_t size, const std::string& identifier) {
  const std::string head = "<plist><dict><key>CFBundleIdentifier</key><string>" + identifier +
                           "</string><key>Padding</key><string>";
  const std::string tail = "</string></dict></plist>";
  return head + std::string(size - head.size() - tail.size(), '&') + tail;
}

// Other applications' Info.plist may be anything. A FIFO or a link to
// /dev/zero must not hold a poll, 1 MiB of '&' must not slow it down, and a
// list past the bound (1 MiB) names no application, though it claims to be
// the Installer: the launcher waits for the real one only.
TEST(ReadinessLauncherTest, InfoPlistsThatCannotBeReadNeitherHoldTheLauncherNorCount) {
  const size_t kBound = 1 << 20;
  ScratchFolder dir;
  FakeApplication installer(dir.path(), "Installer", kInstaller);
  FakeApplication fifo(dir.path(), "Fifo", "com.orv.fifo");
  FakeApplication zero(dir.path(), "Zero", "com.orv.zero");
  FakeApplication ampersands(dir.path(), "Ampersands", "com.orv.ampersands");
  FakeApplication oversized(dir.path(), "Oversized", kInstaller);
  const auto info = [](const FakeApplication& application) {
    const std::string path = InfoPlist(application);
    unlink(path.c_str());
    return path;
  };
  ASSERT_EQ(mkfifo(info(fifo).c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", info(zero).c_str()), 0);
  std::ofstream(info(ampersands)) << PaddedInfo(kBound, "com.orv.ampersands");
  std::ofstream(info(oversized)) << PaddedInfo(kBound + 1, kInstaller);

  const pid_t installer_pid = installer.pid();
  Launcher launcher(PlaceBrowserBundle(dir.path()), dir.path());
  ASSERT_TRUE(Eventually([&] { return launcher.Err().find("Activating") != std::string::npos; }))
      << launcher.Err();
  EXPECT_TRUE(launcher.Running());
  installer.Quit();
  EXPECT_EQ(launcher.Finish(), 0) << launcher.Err();
  EXPECT_EQ(launcher.Started(), Parse(kStarted));
  EXPECT_EQ(Count(launcher.Err(), "Activating"), 1u) << launcher.Err();
  EXPECT_EQ(Count(launcher.Err(), Activation(installer_pid)), 1u) << launcher.Err();
}

TEST(ReadinessLauncherTest, OfSeveralInstallersOnlyTheFirstIsActivated) {
  ScratchFolder dir;
  FakeApplication first(dir.path(), "Installer", kInstaller);
  // Start times are counted in clock ticks: let the second start later.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  FakeApplication second(dir.path(), "Installer", kInstaller);
  const pid_t first_pid = first.pid();
  Launcher launcher(PlaceBrowserBundle(dir.path()), dir.path());
  ASSERT_TRUE(Eventually([&] { return launcher.Err().find("Activating") != std::string::npos; }));
  OpenCounter polls(InfoPlist(second));
  first.Quit();
  ASSERT_TRUE(Eventually([&] { return polls.Count() >= 2; }));
  EXPECT_TRUE(launcher.Running()) << "the second Installer still runs";
  second.Quit();
  EXPECT_EQ(launcher.Finish(), 0);
  EXPECT_EQ(launcher.Started(), Parse(kStarted));
  EXPECT_EQ(Count(launcher.Err(), "Activating"), 1u) << launcher.Err();
  EXPECT_EQ(Count(launcher.Err(), Activation(first_pid)), 1u) << launcher.Err();
}

// The list of running applications is the user's own. Run as root, the
// launcher neither activates nor waits for another user's Installer, though
// it started first; root's own Installer still holds it.
TEST(ReadinessLauncherTest, AnotherUsersInstallerIsNeitherActivatedNorWaitedFor) {
  const uid_t kOtherUser = 65534;
  if (!orv_test::CanRunAs(kOtherUser)) {
    GTEST_SKIP() << "needs root (outside a user namespace) to run an Installer as another user "
                    "with setpriv; the tests run as "
                 << geteuid();
  }
  ScratchFolder dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  FakeApplication theirs(dir.path() + "/theirs", "Installer", kInstaller, kOtherUser);
  // Start times are counted in clock ticks: let root's start later.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  FakeApplication own(dir.path(), "Installer", kInstaller);
  const pid_t own_pid = own.pid();
  Launcher launcher(PlaceBrowserBundle(dir.path()), dir.path());
  ASSERT_TRUE(Eventually([&] { return launcher.Err().find("Activating") != std::string::npos; }))
      << launcher.Err();
  OpenCounter polls(InfoPlist(own));
  ASSERT_TRUE(Eventually([&] { return polls.Count() >= 2; }));
  EXPECT_TRUE(launcher.Running());
  own.Quit();
  // Theirs still runs.
  EXPECT_EQ(launcher.Finish(), 0);
  EXPECT_EQ(launcher.Started(), Parse(kStarted));
  EXPECT_EQ(Count(launcher.Err(), "Activating"), 1u) << launcher.Err();
  EXPECT_EQ(Count(launcher.Err(), Activation(own_pid)), 1u) << launcher.Err();
  EXPECT_EQ(kill(theirs.pid(), 0), 0);
}

TEST(ReadinessLauncherTest, StartedFromAnotherFolderItLogsTheFailedStartAndStillQuits) {
  ScratchFolder dir;
  const std::string program = PlaceLauncher(dir.path() + "/Elsewhere");
  Launcher launcher(program, dir.path());
  EXPECT_EQ(launcher.Finish(), 0);
  EXPECT_EQ(launcher.Out(), "");
  const std::string err = launcher.Err();
  EXPECT_NE(
      err.find("launch path not accessible: " + dir.path() + "/Elsewhere/../MacOS/ORVTessary"),
      std::string::npos)
      << err;
  EXPECT_EQ(Count(err, "\n"), 1u) << err;
}

}  // namespace
