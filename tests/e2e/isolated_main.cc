// Every Installer of the user counts for the launcher, and other test runs
// on the same machine start fake ones: where the system allows it, the tests
// run in a process namespace of their own (with its own /proc), so that they
// see only their own processes. Elsewhere they run as they are. Root needs
// no user namespace for that and makes none, so that its tests can still
// play other users (a namespace made by unshare maps root alone).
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

// The ways to isolate, in the order they are tried.
std::vector<std::vector<std::string>> UnshareArgumentLists() {
  const std::vector<std::string> processes = {"--pid", "--fork", "--mount-proc", "--kill-child",
                                              "--"};
  std::vector<std::vector<std::string>> lists;
  if (geteuid() == 0) lists.push_back({kUnshare});
  lists.push_back({kUnshare, "--user", "--map-root-user"});
  for (auto& list : lists) list.insert(list.end(), processes.begin(), processes.end());
  return lists;
}

bool CanIsolate(std::vector<std::string> texts) {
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
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (!getenv(kIsolated) && length > 0) {
    self[length] = '\0';
    for (std::vector<std::string> texts : UnshareArgumentLists()) {
      if (!CanIsolate(texts)) continue;
      setenv(kIsolated, "1", 1);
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
