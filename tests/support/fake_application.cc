/*
 * Builds a minimal .app folder and runs a program from inside it, so that a live process has its
 * executable in that bundle. The constructor writes the bundle, supplies a program if there is
 * none, starts it directly or through setpriv, and returns only once /proc shows the expected
 * executable. The object owns the child process, and pid_ is non-zero as long as there is one to
 * kill and reap.
 */
#include "tests/support/fake_application.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tests/support/eventually.h"

extern char** environ;

namespace orv_test {

namespace fs = std::filesystem;

std::string WriteBundleInfo(const std::string& folder, const std::string& name,
                            const std::string& identifier, const std::string& version) {
  const std::string bundle = folder + "/" + name + ".app";
  fs::create_directories(bundle + "/Contents/MacOS");
  std::ofstream(bundle + "/Contents/Info.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      << "\t<key>CFBundleExecutable</key>\n\t<string>" << name << "</string>\n"
      << "\t<key>CFBundleIdentifier</key>\n\t<string>" << identifier << "</string>\n"
      << "\t<key>CFBundleName</key>\n\t<string>" << name << "</string>\n"
      << (version.empty() ? ""
                          : "\t<key>CFBundleVersion</key>\n\t<string>" + version + "</string>\n")
      << "</dict>\n</plist>\n";
  return bundle;
}

void CopyProgram(const std::string& program, const std::string& destination) {
  fs::create_directories(fs::path(destination).parent_path());
  fs::copy_file(program, destination, fs::copy_options::overwrite_existing);
  fs::permissions(destination, fs::perms::owner_all, fs::perm_options::add);
}

namespace {

std::vector<std::string> SetprivArguments(uid_t user) {
  const std::string id = std::to_string(user);
  return {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
}

// Starts |args| (the program first); its pid, or 0.
pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  // The pointers lead into this function's own copy of the strings, which must stay unchanged
  // until posix_spawn returns.
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

}  // namespace

bool CanRunAs(uid_t user) {
  if (geteuid() != 0) return false;
  std::vector<std::string> args = SetprivArguments(user);
  args.push_back("/bin/true");
  const pid_t pid = Spawn(args);
  int status = 0;
  if (pid == 0) return false;
  // A signal can interrupt the wait. Without the retry, status would still be 0, which reads as a
  // successful exit.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

FakeApplication::FakeApplication(const std::string& folder, const std::string& name,
                                 const std::string& identifier, std::optional<uid_t> user)
    : bundle_(WriteBundleInfo(folder, name, identifier)) {
  const std::string executable = bundle_ + "/Contents/MacOS/" + name;
  // An executable already in place is kept, so another program can be put there beforehand. It
  // gets the argument 600, which sleep takes as seconds.
  if (!fs::exists(executable)) CopyProgram("/bin/sleep", executable);
  std::vector<std::string> args = user ? SetprivArguments(*user) : std::vector<std::string>();
  args.insert(args.end(), {executable, "600"});
  pid_ = Spawn(args);
  if (pid_ == 0) throw std::runtime_error("cannot start " + executable);
  // setpriv starts the program in the same process, a moment later.
  const std::string exe = "/proc/" + std::to_string(pid_) + "/exe";
  std::error_code error;
  // Until setpriv calls exec, the link still names setpriv itself. A failed read gives an empty
  // path and counts as not yet. The kernel reports a resolved absolute path, so the folder must be
  // given in that form to match.
  if (!Eventually([&] { return fs::read_symlink(exe, error) == executable; })) {
    // The destructor does not run when a constructor throws, so the child has to be ended here.
    Quit();
    throw std::runtime_error("cannot start " + executable + " through setpriv");
  }
}

FakeApplication::~FakeApplication() { Quit(); }

void FakeApplication::Quit() {
  if (pid_ == 0) return;
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Makes a repeated call do nothing, so the destructor cannot signal a pid that has since been
  // reused.
  pid_ = 0;
}

}  // namespace orv_test
