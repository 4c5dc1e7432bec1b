// Removing what an update, or the user's own processes, left: at any depth,
// past the number of files a process may hold open and past the longest
// path the system takes, with folders that lost every permission.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <new>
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

// The user's own processes make tens of thousands of nested folders in a
// second. Clearing them holds each level's listing and the path once: 25000
// levels fit in 256 MiB more address space than the process has, where a
// whole path kept at each level takes more than 600 MB.
TEST(UpdateTreeTest, DeepLeftoversAreClearedWithinBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address space limit";
#endif
  orv_test::ScratchFolder scratch;
  MakeDeepFolders(scratch.path(), "left", 25000, 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max =
        static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (256 << 20);
    bool cleared = false;
    try {
      cleared = setrlimit(RLIMIT_AS, &limit) == 0 &&
                orv::OpenFoldersBelow(scratch.path(), "left").ok() &&
                orv::RemoveBelow(scratch.path(), "left").ok();
    } catch (const std::bad_alloc&) {
    }
    _exit(cleared ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  struct stat st;
  if (lstat((scratch.path() + "/left").c_str(), &st) == 0) {
    EXPECT_TRUE(orv::RemoveBelow(scratch.path(), "left").ok());
  }
}

}  // namespace
