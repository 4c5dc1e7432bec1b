// The install side, on the unzip thread: prove the archive comes from the
// publisher and is no older than the running bundle, write the checked
// entries into a new archive, unpack that into a folder of the updater's
// own beside the bundle, check what was unpacked, run its install script,
// start the launcher and end the application.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Source/orv_update_internal.h"
#include "macos/foundation.h"
#include "shared/scoped_fd.h"
#include "shared/update_modes.h"
#include "shared/update_tree.h"
#include "shared/update_verifier.h"
#include "shared/update_version.h"

namespace {

const char kUnpackFailedMessage[] = "Could not unpack the update";
const char kUnpackFailedReason[] = "Unzip failed, could not unpack the update.";
const char kUnpackFolderName[] = ".Updates";

struct ToolRun {
  bool started = false;
  NSTaskTerminationReason reason = 0;
  int status = 0;

  bool exited(int highest_status) const {
    return started && reason == NSTaskTerminationReasonExit && status <= highest_status;
  }
  // Status 0 or 1 (for unzip, 1 means warnings only) of a program that
  // exited; one that never started or was killed by a signal failed.
  bool succeeded() const { return exited(1); }
};

// Runs |path| with |arguments| and the inherited environment, or
// |environment| when given, and waits.
ToolRun RunTool(NSString* path, const std::vector<std::string>& arguments,
                NSDictionary* environment = nullptr) {
  NSAutoreleasePool pool;
  macos::scoped_nsobject<NSTask> task(new NSTask());
  task->setLaunchPath(path);
  task->setArguments(NSArray::arrayWithStrings(arguments));
  if (environment) task->setEnvironment(environment);
  ToolRun run;
  run.started = task->launch();
  if (run.started) {
    task->waitUntilExit();
    run.reason = task->terminationReason();
    run.status = task->terminationStatus();
  } else {
    orv_update::SystemLog("%@", task->launchError());
  }
  return run;
}

// The inherited environment without the variables unzip takes options
// from, so that it runs with the updater's arguments only, and in the C
// locale: the bytes a name keeps are those of the C locale's printable
// characters, whatever locale (even one of the user's own making) is set.
NSDictionary* UnzipEnvironment() {
  std::map<std::string, std::string> variables = macos::ProcessEnvironment();
  for (const char* name : {"UNZIP", "UNZIPOPT", "ZIPINFO", "ZIPINFOOPT"}) variables.erase(name);
  variables["LC_ALL"] = "C";
  return NSDictionary::dictionaryWithStrings(variables);
}

// A failed check: a publisher mismatch says so; anything else (no space, a
// name unzip would change, folders nested too deeply) says what it is.
void LogCheckFailure(const orv::UpdateStatus& status) {
  LOG4CXX_ERROR(
      ORVUpdateDelegate::logger,
      (status.mismatch() ? "The update is not the publisher's: " : "Could not unpack the update: ")
          << status.message());
}

orv::UpdateStatus ErrnoError(const std::string& what) {
  return orv::UpdateStatus::Error(what + ": " + std::strerror(errno));
}

// Makes |path| anew: a real folder, owned by this process's user, that no
// one else may enter (0700), whatever the umask.
orv::UpdateStatus MakePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0) return ErrnoError("cannot make " + orv::Quoted(path));
  ScopedFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened;
  if (fd.get() < 0 || fchmod(fd.get(), 0700) != 0 || fstat(fd.get(), &opened) != 0) {
    return ErrnoError("cannot open " + orv::Quoted(path));
  }
  struct stat named;
  if (lstat(path.c_str(), &named) != 0 || !S_ISDIR(named.st_mode) ||
      named.st_dev != opened.st_dev || named.st_ino != opened.st_ino || named.st_uid != geteuid() ||
      (named.st_mode & 07777) != 0700) {
    return orv::UpdateStatus::Error(orv::Quoted(path) + " was replaced after it was made");
  }
  return orv::UpdateStatus::OK();
}

// A folder of the process's own (mode 0700) beside the downloaded archive,
// for the archive that unzip is given; removed with all it holds when it
// goes out of scope, on every road.
class RepackFolder {
 public:
  explicit RepackFolder(NSString* downloaded)
      : parent_(downloaded->stringByDeletingLastPathComponent()->string()),
        archiveName_(downloaded->lastPathComponent()->string()) {
    std::string path = parent_ + "/orvrepackXXXXXX";
    if (mkdtemp(&path[0])) name_ = path.substr(parent_.size() + 1);
  }
  ~RepackFolder() {
    if (name_.empty()) return;
    orv::UpdateStatus removed = orv::RemoveBelow(parent_, name_);
    if (!removed.ok()) LOG4CXX_ERROR(ORVUpdateDelegate::logger, removed.message());
  }
  RepackFolder(const RepackFolder&) = delete;
  RepackFolder& operator=(const RepackFolder&) = delete;

  bool made() const { return !name_.empty(); }
  // The archive's path in the folder.
  std::string archive() const { return parent_ + "/" + name_ + "/" + archiveName_; }

 private:
  std::string parent_;
  std::string archiveName_;
  std::string name_;  // in |parent_|; empty when it could not be made
};

// An update older than the running bundle is refused; the same version may
// be installed again (a repair).
orv::UpdateStatus CheckNotOlder(const std::string& version) {
  const std::string running = macos::MainBundleInfoString("CFBundleVersion");
  orv::UpdateStatus readable = orv::CheckVersion(running);
  if (!readable.ok()) {
    return orv::UpdateStatus::Error("the running bundle's CFBundleVersion " + orv::Quoted(running) +
                                    " cannot be compared; not installing "
                                    "the update to version " +
                                    version);
  }
  if (orv::CompareVersions(version, running) < 0) {
    return orv::UpdateStatus::Error("the update's version " + version +
                                    " is older than the running version " + running +
                                    "; not installing it");
  }
  return orv::UpdateStatus::OK();
}

}  // namespace

void ORVUpdateDelegate::unzipFile(NSString* archivePath) {
  NSAutoreleasePool pool;
  NSString* bundle = orv_update::BundlePath();
  NSString* unpackFolder = orv_update::PathIn(orv_update::BundleFolder(), kUnpackFolderName);
  const bool unpacked = unpackUpdate(archivePath, unpackFolder);
  // The download is not kept, whatever became of it.
  unlink(archivePath->UTF8String());
  if (!unpacked) {
    failUpdate(NSStr(kUnpackFailedMessage), NSStr(kUnpackFailedReason));
    return;
  }

  ToolRun install =
      RunTool(orv_update::PathIn(unpackFolder, "updaterFolder/orv_silent_install"), {});
  if (install.started) {
    orv_update::SystemLog("Task status = %d (%d)", install.reason, install.status);
  }
  if (!install.succeeded()) {
    failUpdate(NSStr("Could not complete the update"), NSStr("update script execution failed"));
    return;
  }
  startLauncher(
      orv_update::PathIn(bundle, "Contents/Frameworks/Readiness.app/Contents/MacOS/Readiness"));
  exit(NSStr("success, done."));
}

bool ORVUpdateDelegate::unpackUpdate(NSString* archivePath, NSString* unpackFolder) {
  const std::string folder = unpackFolder->string();
  macos::NSLog("Removing .Updates folder if it exists");
  // Whatever an earlier update left there, rm must be able to remove: a
  // folder without owner permissions would keep every later update out.
  orv::UpdateStatus opened =
      orv::OpenFoldersBelow(orv_update::BundleFolder()->string(), kUnpackFolderName);
  if (!opened.ok()) LOG4CXX_WARN(logger, opened.message());
  ToolRun rm = RunTool(NSStr("/bin/rm"), {"-rf", folder});
  struct stat left;
  if (!rm.exited(0) || lstat(folder.c_str(), &left) == 0) {
    // Someone else's folder or link that rm could not take away: unzip
    // would write into it, or through it.
    LOG4CXX_ERROR(logger, "Could not remove " << orv::Quoted(folder) << " before unpacking");
    return false;
  }

  // unzip never reads the download: only the archive written from what the
  // check read, in a folder of the updater's own. Nothing is written beside
  // the bundle before the archive has proved to be the publisher's.
  RepackFolder repack(archivePath);
  if (!repack.made()) {
    LOG4CXX_ERROR(logger,
                  "Could not make a folder for the checked archive: " << std::strerror(errno));
    return false;
  }
  const orv::UpdateVerifier verifier(publisherKey);
  orv::Manifest manifest;
  orv::UpdateStatus check =
      verifier.VerifyArchive(archivePath->string(), &manifest, repack.archive());
  if (!check.ok()) {
    LogCheckFailure(check);
    return false;
  }
  check = CheckNotOlder(manifest.version);
  if (!check.ok()) {
    LOG4CXX_ERROR(logger, "Refusing the update: " << check.message());
    return false;
  }
  check = MakePrivateFolder(folder);
  if (!check.ok()) {
    LOG4CXX_ERROR(logger, "Could not make the unpack folder: " << check.message());
    return false;
  }

  orv_update::SystemLog("Unzipping %@ to %@", NSStr(repack.archive()), unpackFolder);
  ToolRun unzip = RunTool(NSStr("/usr/bin/unzip"), {"-o", "-q", "-d", folder, repack.archive()},
                          UnzipEnvironment());
  if (unzip.started) orv_update::SystemLog("Task status = %ld (%d)", unzip.reason, unzip.status);
  bool unpacked = unzip.succeeded();
  if (unpacked) {
    check = orv::SetUpdateModes(folder, manifest);
    // Downloaded code never runs unchecked: what was unpacked must be what
    // the archive was checked to hold.
    if (check.ok()) check = verifier.VerifyUnpacked(folder, manifest);
    if (!check.ok()) LogCheckFailure(check);
    unpacked = check.ok();
  }
  if (!unpacked) {
    orv::UpdateStatus removed =
        orv::RemoveBelow(orv_update::BundleFolder()->string(), kUnpackFolderName);
    if (!removed.ok()) LOG4CXX_ERROR(logger, removed.message());
  }
  return unpacked;
}

void ORVUpdateDelegate::failUpdate(NSString* message, NSString* reason) {
  performSelectorOnMainThread(&ORVUpdateDelegate::showErrorDialog, message, true);
  updateSuccess = NO;
  updateComplete = YES;
  exit(reason);
}
