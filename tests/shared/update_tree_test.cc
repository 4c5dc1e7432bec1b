// Removing what an update, or the user's own processes, left: at any depth,
// past the number of files a process may hold open and past the longest
// path the system takes, with folders that lost every permission.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "shared/update_tree.h"
#include "tests/support/scratch_folder.h"

namespace {

// Makes |depth| folders "d", each in the one before, below |root|/|top|;
// the deepest |closed| get mode 000, and the deepest holds a file.
void MakeDeepFolders(const std::string& root, const std::string& top, int depth, int closed) {
  ASSERT_EQ(mkdir((root + "/" + top).c_str(), 0755), 0);
  int fd = open((root + "/" + top).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0) << i;
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    if (i >= depth - closed) fchmodat(fd, "d", 0, 0);
    close(fd);
    ASSERT_GE(next, 0) << i;
    fd = next;
  }
  const int file = openat(fd, "left", O_WRONLY | O_CREAT, 0600);
  EXPECT_GE(file, 0);
  close(file);
  close(fd);
}

// Whether every folder of the chain below |root|/|top| is open to its owner.
bool AllOpen(const std::string& root, const std::string& top) {
  int fd = open((root + "/" + top).c_str(), O_RDONLY | O_DIRECTORY);
  bool open_to_owner = fd >= 0;
  struct stat st;
  while (open_to_owner && fstatat(fd, "d", &st, AT_SYMLINK_NOFOLLOW) == 0) {
    open_to_owner = (st.st_mode & S_IRWXU) == S_IRWXU;
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    close(fd);
    fd = next;
    open_to_owner = open_to_owner && fd >= 0;
  }
  if (fd >= 0) close(fd);
  return open_to_owner;
}

TEST(UpdateTreeTest, FoldersAreOpenedAndRemovedAtAnyDepth) {
  orv_test::ScratchFolder scratch;
  // 2000 folders: more than a process may have open (1024) and a path of
  // 4000 bytes and more, as the user's own processes can make them.
  const int kDepth = 2000;
  MakeDeepFolders(scratch.path(), "left", kDepth, 5);
  ASSERT_FALSE(AllOpen(scratch.path(), "left"));
  orv::UpdateStatus opened = orv::OpenFoldersBelow(scratch.path(), "left");
  EXPECT_TRUE(opened.ok()) << opened.message();
  EXPECT_TRUE(AllOpen(scratch.path(), "left"));

  MakeDeepFolders(scratch.path(), "removed", kDepth, 5);
  orv::UpdateStatus removed = orv::RemoveBelow(scratch.path(), "removed");
  EXPECT_TRUE(removed.ok()) << removed.message();
  struct stat st;
  EXPECT_NE(lstat((scratch.path() + "/removed").c_str(), &st), 0);
  EXPECT_TRUE(orv::RemoveBelow(scratch.path(), "left").ok());
}

}  // namespace
