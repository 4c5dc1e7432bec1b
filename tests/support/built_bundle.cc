/*
 * Copies the built bundle elsewhere and then sets every mode explicitly, so the result does not
 * depend on the umask.
 */
#include "tests/support/built_bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace orv_test {

std::string BuiltBundlePath() { return ORV_APP_DIR; }

std::string BundledV8Name() { return ORV_V8_LIBRARY_NAME; }

void CopyBuiltBundle(const std::string& to) {
  std::error_code error;
  fs::create_directories(fs::path(to).parent_path(), error);
  // A copy, never a link: the copy must not depend on the build folder.
  fs::copy(BuiltBundlePath(), to, fs::copy_options::recursive, error);
  ASSERT_FALSE(error) << "copying " << BuiltBundlePath() << " to " << to << ": " << error.message();
  // The iterator below yields only what is inside the folder, so the top folder needs its own
  // chmod.
  chmod(to.c_str(), 0755);
  for (fs::recursive_directory_iterator it(to), end; it != end; ++it) {
    const fs::file_status status = it->symlink_status();
    // The owner's execute bit, as copied, tells programs from other files.
    const bool program = (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
    chmod(it->path().c_str(), fs::is_directory(status) || program ? 0755 : 0644);
  }
}

}  // namespace orv_test
