// The modes the updater gives an unpacked update, on a folder unzip made.
#include "shared/update_modes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shared/update_manifest.h"
#include "tests/support/signed_update.h"

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A link where the manifest was and a folder left read-only, as a changed
// archive can have unzip make them: the pass refuses the link but still
// gives every folder and file its mode, so that all of it can be removed.
TEST(UpdateModesTest, AnEntryRefusedStopsNoOtherEntrysMode) {
  orv_test::ScratchFolder scratch;
  const std::string folder = orv_test::MakeUpdateFolder(scratch.path() + "/unpacked", "exit 0\n",
                                                        {{"updaterFolder/sub/data.txt", "data"}});
  ASSERT_EQ(symlink("elsewhere", (folder + "/" + orv::kManifestFileName).c_str()), 0);
  chmod((folder + "/updaterFolder/sub/data.txt").c_str(), 0666);
  chmod((folder + "/updaterFolder/sub").c_str(), 0555);
  chmod((folder + "/updaterFolder").c_str(), 0555);

  orv::UpdateStatus status = orv::SetUpdateModes(folder, orv::Manifest());
  EXPECT_EQ(status.message(), "\"update.manifest\" is a symbolic link");
  EXPECT_EQ(ModeOf(folder + "/updaterFolder"), 0700u);
  EXPECT_EQ(ModeOf(folder + "/updaterFolder/sub"), 0700u);
  EXPECT_EQ(ModeOf(folder + "/updaterFolder/sub/data.txt"), 0600u);
  EXPECT_EQ(ModeOf(folder + "/" + orv::kInstallScriptPath), 0700u);
}

}  // namespace
