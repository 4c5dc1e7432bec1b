/*
 * Builds an archive by running the zip program as a child process. AddToZip writes the names to a
 * list file, then RunZip starts zip in the source folder with that file as its standard input and
 * waits for it to end. A failed start, wait or exit comes back as an UpdateStatus. Calls that name
 * the same archive add to it, so it can be filled from several folders in turn.
 */
#include "tools/orv-sign/zip_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/update_tree.h"

extern char** environ;

namespace orv_sign {
namespace {

const char kZipProgram[] = "/usr/bin/zip";

// Runs zip with |args| in |folder|, reading its standard input from |input|.
orv::UpdateStatus RunZip(const std::vector<std::string>& args, const std::string& folder,
                         const std::string& input) {
  // The pointers borrow the strings of |args|, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kZipProgram));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child in the order they are added, so a relative |input| would be
  // looked up inside |folder|.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, kZipProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (spawned != 0) {
    return orv::UpdateStatus::Error(std::string("cannot run ") + kZipProgram + ": " +
                                    std::strerror(spawned));
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return orv::UpdateStatus::Error(std::string("cannot wait for ") + kZipProgram + ": " +
                                      std::strerror(errno));
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status));
    return orv::UpdateStatus::Error(std::string(kZipProgram) + " failed (" + how + ")");
  }
  return orv::UpdateStatus::OK();
}

}  // namespace

orv::UpdateStatus AddToZip(const std::string& archive, const std::string& folder,
                           const std::vector<std::string>& paths, const std::string& list_file) {
  std::string names;
  for (const std::string& path : paths) names += path + "\n";
  orv::UpdateStatus written = orv::WriteNewFile(list_file, names, 0600);
  if (!written.ok()) return written;
  // -X: no owner or extended time fields; -D: no folder entries; -nw: no
  // wildcards; -@: names from standard input, one a line.
  orv::UpdateStatus zipped = RunZip({"-q", "-X", "-D", "-nw", "-@", archive}, folder, list_file);
  // Removed whether zip worked or not, so that a next call can use the same path for its own list.
  unlink(list_file.c_str());
  return zipped;
}

}  // namespace orv_sign
