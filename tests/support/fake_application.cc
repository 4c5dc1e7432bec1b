#include "tests/support/fake_application.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>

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

FakeApplication::FakeApplication(const std::string& folder, const std::string& name,
                                 const std::string& identifier)
    : bundle_(WriteBundleInfo(folder, name, identifier)) {
  const std::string executable = bundle_ + "/Contents/MacOS/" + name;
  if (!fs::exists(executable)) CopyProgram("/bin/sleep", executable);
  std::string seconds = "600";
  char* argv[] = {const_cast<char*>(executable.c_str()), &seconds[0], nullptr};
  if (posix_spawn(&pid_, executable.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start " + executable);
  }
}

FakeApplication::~FakeApplication() { Quit(); }

void FakeApplication::Quit() {
  if (pid_ == 0) return;
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
}

}  // namespace orv_test
