// Every Installer on the machine counts for the launcher, and other test runs
// on the same machine start fake ones: where the system allows it, the tests
// run in a process namespace of their own (with its own /proc), so that they
// see only their own processes. Elsewhere they run as they are.
#include <gtest/gtest.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char kIsolated[] = "ORV_READINESS_TESTS_ISOLATED";
const char kUnshare[] = "/usr/bin/unshare";

std::vector<std::string> UnshareArguments() {
  return {kUnshare, "--user",       "--map-root-user", "--pid",
          "--fork", "--mount-proc", "--kill-child",    "--"};
}

bool CanIsolate() {
  std::vector<std::string> texts = UnshareArguments();
  texts.push_back("/bin/true");
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(&text[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, kUnshare, &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!getenv(kIsolated) && CanIsolate()) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length > 0) {
      self[length] = '\0';
      setenv(kIsolated, "1", 1);
      std::vector<std::string> texts = UnshareArguments();
      texts.push_back(self);
      for (int i = 1; i < argc; ++i) texts.push_back(argv[i]);
      std::vector<char*> args;
      for (std::string& text : texts) args.push_back(&text[0]);
      args.push_back(nullptr);
      execv(kUnshare, args.data());
    }
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
