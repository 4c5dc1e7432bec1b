// The file operations and the temporary folder, on the real file system.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Foundation/Foundation.h"
#include "tests/support/fake_application.h"

namespace {

namespace fs = std::filesystem;

// Replaces, removes and looks up real files, and checks which folder is chosen for temporary ones.
// Each test works in scratch folders of its own; one also puts a file in /dev/shm to cross a file
// system border. Read returns a file's whole content, or an empty string when it cannot be opened,
// so a test can tell old content from new. The temporary folder is tested both through TMPDIR,
// which is put back afterwards, and with a base folder passed in directly.
std::string Read(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST(NSFileManagerTest, ReplaceMovesTheNewItemIntoPlaceWithOrWithoutAnOriginal) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  NSFileManager* files = NSFileManager::defaultManager();
  const std::string original = dir.path() + "/archive.zip";
  for (const char* content : {"first", "second"}) {  // missing original, then present
    const std::string fresh = dir.path() + "/download";
    // The unnamed stream closes at the end of the statement, so the content is on disk before the
    // replacement starts.
    std::ofstream(fresh) << content;
    NSURL* result = nullptr;
    NSError* error = nullptr;
    EXPECT_TRUE(files->replaceItemAtURL(NSURL::fileURLWithPath(NSStr(original)),
                                        NSURL::fileURLWithPath(NSStr(fresh)), nullptr, 0, &result,
                                        &error));
    EXPECT_EQ(error, nullptr);
    ASSERT_NE(result, nullptr);
    // The resulting URL names the place of the original, not that of the download.
    EXPECT_EQ(result->path()->string(), original);
    EXPECT_EQ(Read(original), content);
    // The new item is moved, not copied, so its name is free again for the second round.
    EXPECT_FALSE(files->fileExistsAtPath(NSStr(fresh)));
  }
  NSError* error = nullptr;
  // With no new item to put in place, the call must fail before it touches the original, which
  // still holds "second" from the last round.
  EXPECT_FALSE(files->replaceItemAtURL(NSURL::fileURLWithPath(NSStr(original)),
                                       NSURL::fileURLWithPath(NSStr(dir.path() + "/gone")), nullptr,
                                       0, nullptr, &error));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->code(), ENOENT);
  EXPECT_EQ(Read(original), "second");
}

TEST(NSFileManagerTest, ReplaceAcrossFileSystemsCopiesAndRemovesTheNewItem) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  // /dev/shm is a file system of its own on Linux.
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  // The process id keeps test runs at the same time from sharing one file.
  const std::string fresh = "/dev/shm/orv-replace-" + std::to_string(getpid());
  std::ofstream(fresh) << "across";
  // Set explicitly so that the result does not depend on the umask. 0640 is read and write for the
  // owner and read for the group, the three bits expected of the copy below.
  chmod(fresh.c_str(), 0640);
  const std::string original = dir.path() + "/archive.zip";
  // Neither the resulting URL nor the error is asked for here; both pointers may be null.
  EXPECT_TRUE(NSFileManager::defaultManager()->replaceItemAtURL(
      NSURL::fileURLWithPath(NSStr(original)), NSURL::fileURLWithPath(NSStr(fresh)), nullptr, 0,
      nullptr, nullptr));
  EXPECT_EQ(Read(original), "across");
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(fs::status(original).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing staged is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(NSFileManagerTest, RemoveTakesFoldersWholeButNeverFollowsLinks) {
  NSAutoreleasePool pool;
  orv_test::ScratchFolder dir;
  NSFileManager* files = NSFileManager::defaultManager();
  const std::string kept = dir.path() + "/kept";
  fs::create_directories(kept);
  std::ofstream(kept + "/precious") << "x";
  const std::string tree = dir.path() + "/.Updates/updaterFolder";
  fs::create_directories(tree + "/deep");
  std::ofstream(tree + "/deep/file") << "x";
  // The link lies inside the tree to be removed but leads to a folder outside it. Removal must
  // delete the link itself and leave `precious` alone.
  fs::create_directory_symlink(kept, tree + "/link");

  BOOL is_directory = NO;
  EXPECT_TRUE(files->fileExistsAtPath(NSStr(tree), &is_directory));
  EXPECT_TRUE(is_directory);
  // Removing the parent takes the updater folder, the file in `deep` and the link with it.
  EXPECT_TRUE(files->removeItemAtPath(NSStr(dir.path() + "/.Updates"), nullptr));
  EXPECT_FALSE(files->fileExistsAtPath(NSStr(dir.path() + "/.Updates")));
  EXPECT_TRUE(fs::exists(kept + "/precious"));

  NSError* error = nullptr;
  // The folder went with its parent above, so a second removal finds nothing: the error carries
  // ENOENT and names the path.
  EXPECT_FALSE(files->removeItemAtPath(NSStr(tree), &error));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->code(), ENOENT);
  EXPECT_NE(error->localizedDescription()->string().find(tree), std::string::npos);
}

// TMPDIR only when it is the user's own private folder.
TEST(NSTemporaryDirectoryTest, APrivateTmpdirWinsAndAlwaysEndsInASlash) {
  NSAutoreleasePool pool;
  const char* saved = getenv("TMPDIR");
  // Copied at once, because the text getenv points to may change with the next setenv. Later
  // `saved` is only tested for null.
  const std::string before = saved ? saved : "";
  orv_test::ScratchFolder scratch;
  // The fallback expected whenever TMPDIR is refused or unset.
  const std::string own = macos::UserTemporaryDirectory("/tmp");
  const std::string mine = scratch.path() + "/mine";
  const std::string shared = scratch.path() + "/shared";
  fs::create_directory(mine);
  fs::create_directory(shared);
  chmod(mine.c_str(), 0700);
  // Open to everyone with the sticky bit, as /tmp usually is, and therefore not private.
  chmod(shared.c_str(), 01777);
  // Leads to the private folder, yet is refused: TMPDIR must be the folder itself and not a link
  // to it.
  fs::create_directory_symlink(mine, scratch.path() + "/link");
  const struct {
    std::string tmpdir;
    std::string expected;
  } cases[] = {
      {mine, mine + "/"},
      {mine + "/", mine + "/"},
      {shared, own},
      {scratch.path() + "/link", own},
      {scratch.path() + "/missing", own},
  };
  for (const auto& c : cases) {
    // TMPDIR must be looked at on each call. An answer remembered from the first case would fail
    // at the third, where the fallback is expected.
    setenv("TMPDIR", c.tmpdir.c_str(), 1);
    EXPECT_EQ(NSTemporaryDirectory()->string(), c.expected) << c.tmpdir;
  }
  unsetenv("TMPDIR");
  EXPECT_EQ(NSTemporaryDirectory()->string(), own);
  // Restored only if it was set before; otherwise it stays unset.
  if (saved) setenv("TMPDIR", before.c_str(), 1);
}

// A folder only this user can write, whatever already holds the name.
TEST(NSTemporaryDirectoryTest, TheUsersOwnFolderIsPrivateWhateverTookItsName) {
  const std::string uid = std::to_string(geteuid());
  // Each round has a new base folder. Where none of the branches below applies, the name is left
  // free.
  for (const char* squatter : {"", "folder others may write", "link", "file"}) {
    orv_test::ScratchFolder base;
    const std::string named = base.path() + "/macos-T-" + uid;
    const std::string elsewhere = base.path() + "/elsewhere";
    fs::create_directory(elsewhere);
    const std::string kind = squatter;
    if (kind == "folder others may write") {
      fs::create_directory(named);
      // The mode given at creation is cut by the umask, so the write permission for others is set
      // separately.
      chmod(named.c_str(), 0777);
    } else if (kind == "link") {
      fs::create_directory_symlink(elsewhere, named);
    } else if (kind == "file") {
      std::ofstream(named) << "x";
    }
    const std::string folder = macos::UserTemporaryDirectory(base.path());
    ASSERT_FALSE(folder.empty()) << kind;
    EXPECT_EQ(folder.back(), '/');
    if (kind.empty()) {
      // A free name is used as it is: for user 1000 the folder is macos-T-1000/ under the base.
      EXPECT_EQ(folder, named + "/");
    } else {
      // Searching backwards from position 0 can match only at the start, so this is a test for a
      // prefix. For user 1000 a taken name gives a folder beginning with macos-T-1000- instead.
      EXPECT_EQ(folder.rfind(named + "-", 0), 0u) << kind << " " << folder;
    }
    struct stat info;
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, geteuid());
    // 077 covers all permissions of group and others; none may be set.
    EXPECT_EQ(info.st_mode & 077, 0u) << kind;
    // A second call must return the folder already chosen, even where the usual name was taken, or
    // files written through two calls would land in different places.
    EXPECT_EQ(macos::UserTemporaryDirectory(base.path()), folder) << "the same for the process";
  }
}

}  // namespace
