#include "tests/e2e/install_layout.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace orv_test {
namespace {

// A copy, never a link or a rename: the temporary folder often lies on
// another file system than the build (a tmpfs).
void CopyExecutable(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  chmod(to.c_str(), 0755);
}

// Every folder on the way from |top| down to |path| gets |mode|.
void MakeFolders(const std::string& top, const std::string& path, mode_t mode) {
  fs::create_directories(path);
  for (fs::path p = path; p.string().size() >= top.size(); p = p.parent_path())
    chmod(p.c_str(), mode);
}

}  // namespace

InstallLayout::InstallLayout() : root_(scratch_.path()) {
  chmod(root_.c_str(), 0755);
  bundle_ = root_ + "/ORVTessary.app";
  saved_ = root_ + "/auditsummary";
  // The whole bundle, which carries its V8 library, so that any user can
  // run the copy wherever the build lies.
  CopyBuiltBundle(bundle_);
  helper_ = bundle_ + "/Contents/Frameworks/ORVTessary Helper.app/Contents/MacOS/ORVTessary Helper";
  // The host too, so that an unprivileged user can reach it, with the
  // bundle's V8 beside it for where the build's cannot be reached.
  MakeFolders(root_, root_ + "/host", 0755);
  host_ = root_ + "/host/orv-host";
  CopyExecutable(HostPath(), host_);
  fs::create_hard_link(bundle_ + "/Contents/Frameworks/" + BundledV8Name(),
                       root_ + "/host/" + BundledV8Name());
}

// The scratch folder removes the rest once every folder can be entered again.
InstallLayout::~InstallLayout() {
  chmod(root_.c_str(), 0755);
  std::error_code error;
  for (fs::recursive_directory_iterator it(root_, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code gone;  // an entry that went meanwhile is no reason to stop
    if (it->is_directory(gone) && !it->is_symlink(gone)) chmod(it->path().c_str(), 0755);
  }
}

HostRun InstallLayout::Run(const std::string& scenario) const {
  HostOptions options;
  options.args = {"--helper", helper_};
  return RunHost(scenario, options);
}

bool InstallLayout::CanRunUnprivileged(std::string* why_not) const {
  if (geteuid() != 0) return true;
  if (!getpwnam("nobody")) {
    *why_not = "running as root, and there is no user nobody to drop to";
    return false;
  }
  if (access("/usr/bin/setpriv", X_OK) != 0) {
    *why_not =
        "running as root, where permission bits do not stop writes, "
        "and setpriv is missing";
    return false;
  }
  return true;
}

HostRun InstallLayout::RunUnprivileged(const std::string& scenario) const {
  const std::string scenario_path = root_ + "/host/scenario.jsonl";
  WriteFile(scenario_path, scenario);
  chmod(scenario_path.c_str(), 0644);
  std::string program = host_;
  std::vector<std::string> args = {"--helper", helper_, scenario_path};
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    args.insert(args.begin(),
                {"--reuid=" + std::to_string(nobody->pw_uid),
                 "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--", host_});
    program = "/usr/bin/setpriv";
  }
  std::string out, err;
  const int status = RunProgram(program, args, &out, &err);
  return ParseHostRun(status, out, err);
}

int ModeOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return -1;
  return info.st_mode & 07777;
}

std::vector<std::string> NamesIn(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orv_test
