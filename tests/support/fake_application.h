// Processes that look like running macOS applications, for tests of what
// finds and waits for them: a copy of /bin/sleep placed at
// FOLDER/NAME.app/Contents/MacOS/NAME beside an Info.plist with the given
// CFBundleIdentifier.
//
//   ScratchFolder dir;
//   FakeApplication installer(dir.path(), "Installer", "com.apple.installer");
//   ... installer.pid() ...
//   installer.Quit();
//   FakeApplication theirs(dir.path(), "Installer", "com.apple.installer", 65534);
#ifndef TESTS_SUPPORT_FAKE_APPLICATION_H_
#define TESTS_SUPPORT_FAKE_APPLICATION_H_

#include <sys/types.h>

#include <optional>
#include <string>

#include "tests/support/scratch_folder.h"

namespace orv_test {

// Writes FOLDER/NAME.app/Contents/Info.plist with `identifier` (and
// `version` as its CFBundleVersion, when not empty) and answers the
// bundle's path.
std::string WriteBundleInfo(const std::string& folder, const std::string& name,
                            const std::string& identifier, const std::string& version = "");

// Copies `program` to `destination` (made executable, folders created).
void CopyProgram(const std::string& program, const std::string& destination);

// Whether programs can be run as |user| through setpriv: as root, outside a
// user namespace that maps root alone.
bool CanRunAs(uid_t user);

class FakeApplication {
 public:
  // Makes the bundle (when missing) and starts the process. With |user|, it
  // runs as that user (its group the same number) through setpriv, which
  // needs root (see CanRunAs); the user must be able to reach the program.
  // Once constructed, the process runs the bundle's program.
  FakeApplication(const std::string& folder, const std::string& name, const std::string& identifier,
                  std::optional<uid_t> user = std::nullopt);
  // Quits it when still running.
  ~FakeApplication();
  FakeApplication(const FakeApplication&) = delete;
  FakeApplication& operator=(const FakeApplication&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& bundle() const { return bundle_; }
  // Kills the process and reaps it, so it no longer runs.
  void Quit();

 private:
  std::string bundle_;
  pid_t pid_ = 0;
};

}  // namespace orv_test

#endif  // TESTS_SUPPORT_FAKE_APPLICATION_H_
