#include "tests/e2e/update_rig.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/built_bundle.h"
#include "tests/support/fake_application.h"

namespace fs = std::filesystem;

namespace orv_test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bytes that zip cannot shrink.
std::string Incompressible(size_t size) {
  std::string bytes(size, '\0');
  // The start value must not be zero, since shifts and xors of zero give zero again and the file
  // would compress to almost nothing. It is fixed, so each call gives the same bytes.
  uint64_t state = 0x9e3779b97f4a7c15ull;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<char>(state);
  }
  return bytes;
}

}  // namespace

const char kRunningVersion[] = "7.1.0.2";

UpdateRig::UpdateRig(bool withLauncher)
    : server_([this](const HttpRequest& request) {
        // Serve may replace body_ while a request is answered, hence the lock. mutex_ and body_
        // are declared before server_, so they outlive it.
        std::lock_guard<std::mutex> lock(mutex_);
        if (request.target != "/update.zip") return HttpResponse{404, "Not Found", {}, "none"};
        return HttpResponse{200, "OK", {}, body_};
      }) {
  keys_ = MakeKeys(scratch_.path());
  // The whole bundle, so that its programs find the bundle's own libraries
  // and any user can run them.
  CopyBuiltBundle(bundle());
  WriteBundleInfo(folder(), "ORVTessary", "com.orv.tessary", kRunningVersion);
  // Makes the marks folder exist without making marker() itself, whose presence tests read as
  // proof that the script ran.
  WriteFile(marker() + ".keep", "");
  chmod((scratch_.path() + "/marks").c_str(), 01777);
  if (!withLauncher) fs::remove_all(bundle() + "/Contents/Frameworks/Readiness.app");
  WriteFile(temporaryFolder() + "/.keep", "");
  const char* tmpdir = getenv("TMPDIR");
  hadTmpdir_ = tmpdir != nullptr;
  // Copied before setenv, which may invalidate what getenv returned. hadTmpdir_ keeps an unset
  // TMPDIR apart from an empty one.
  if (tmpdir) previousTmpdir_ = tmpdir;
  setenv("TMPDIR", temporaryFolder().c_str(), 1);
  bus_.reset(new PrivateBus());
  EXPECT_TRUE(bus_->running()) << bus_->error();
}

UpdateRig::~UpdateRig() {
  bus_.reset();
  if (hadTmpdir_) {
    setenv("TMPDIR", previousTmpdir_.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

std::string UpdateRig::MarkingScript(const std::string& exitLine) const {
  return "echo ran > '" + marker() + "'\n" + exitLine + "\n";
}

std::string UpdateRig::UpdateFolder(const std::string& name, const std::string& scriptBody) const {
  return MakeUpdateFolder(scratch_.path() + "/" + name, scriptBody,
                          {{"updaterFolder/payload.bin", Incompressible(1 << 20)}});
}

std::string UpdateRig::SignedArchive(const std::string& scriptBody, const std::string& secretKey,
                                     const std::string& version) {
  const std::string name = "update" + std::to_string(++archives_);
  const std::string folder = UpdateFolder(name, scriptBody);
  const std::string archive = scratch_.path() + "/" + name + ".zip";
  ProgramRun packed = Pack(folder, secretKey.empty() ? keys_.secret : secretKey, archive, version);
  EXPECT_EQ(packed.status, 0) << packed.err;
  return archive;
}

void UpdateRig::Serve(const std::string& archivePath) {
  std::lock_guard<std::mutex> lock(mutex_);
  body_ = ReadAll(archivePath);
}

void UpdateRig::RunAs(uid_t uid) {
  runAs_ = uid;
  chmod(scratch_.path().c_str(), 0755);
  chmod(folder().c_str(), 01777);
  EXPECT_EQ(chown(temporaryFolder().c_str(), uid, uid), 0);
}

void UpdateRig::UseBuiltInKey(const std::string& secretKey) {
  // Replaces the secret half alone: keys_.public_key no longer fits it, and Run then leaves that
  // option out.
  keys_.secret = secretKey;
  builtInKey_ = true;
}

HostRun UpdateRig::Run(const std::string& scenario,
                       const std::function<void(const Json::Value&)>& onLine) const {
  const std::string scenarioPath = scratch_.path() + "/scenario.jsonl";
  WriteFile(scenarioPath, scenario);
  std::vector<std::string> all = {bundle() + "/Contents/MacOS/ORVTessary", "--publisher-key",
                                  keys_.public_key, scenarioPath};
  // Drops elements 1 and 2, the option and its key path. This has to come before setpriv is put in
  // front, which shifts the positions.
  if (builtInKey_) all.erase(all.begin() + 1, all.begin() + 3);
  if (runAs_ != 0) {
    const std::string id = std::to_string(runAs_);
    all.insert(all.begin(),
               {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"});
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of |all|, which must not change from here on. Built before
  // fork, so the child need not allocate.
  for (std::string& arg : all) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return HostRun();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // Kept across exec.
    if (childEndsIgnored_) signal(SIGCHLD, SIG_IGN);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While this process held a write end open, the reads below would never see the end of the
  // output.
  close(out[1]);
  close(err[1]);
  // The transcript line by line, so |onLine| can act while the stand-in
  // runs; the errors after (they are few). Programs the stand-in started
  // write here too, until the last of them ends.
  std::string transcript, pending;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A read may stop in the middle of a line, so the rest waits in |pending| until its newline
    // arrives.
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end + 1);
      pending.erase(0, end + 1);
      transcript += line;
      Json::Value value = ParseJson(line);
      if (onLine && value.isObject()) onLine(value);
    }
  }
  transcript += pending;
  std::string errors;
  for (;;) {
    const ssize_t n = read(err[0], buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    errors.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ParseHostRun(WIFEXITED(status) ? WEXITSTATUS(status) : -1, transcript, errors);
}

std::string UpdateScenario(const std::string& url) {
  Json::Value command(Json::objectValue);
  command["do"] = "update";
  command["url"] = url;
  return ToJson(command) + "\n";
}

std::string LogLine(const std::string& level, const std::string& text) {
  Json::Value line(Json::objectValue);
  line["log"] = text;
  line["level"] = level;
  line["logger"] = "com.orv.sb.ORVUpdateMac";
  return ToJson(line);
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string UnzippedArchive(const HostRun& run) {
  for (const Json::Value& task : run.With("task")) {
    // The arguments are -o, -q, -d, the folder and the archive, so the archive has index 4.
    if (task["task"]["path"] == "/usr/bin/unzip") return task["task"]["args"][4].asString();
  }
  return "";
}

int PostNotification(const std::string& name, const std::map<std::string, std::string>& userInfo) {
  std::string dict = "dict:string:string:";
  bool first = true;
  // dbus-send takes keys and values as one flat list: {a: 1, b: 2} becomes "a,1,b,2". A comma
  // inside a value would split it.
  for (const auto& entry : userInfo) {
    dict += (first ? "" : ",") + entry.first + "," + entry.second;
    first = false;
  }
  std::string out, err;
  return RunProgram("/usr/bin/dbus-send",
                    {"--session", "--type=signal", "/macos/DistributedNotificationCenter",
                     "macos.DistributedNotificationCenter.Post", "string:" + name, dict},
                    &out, &err);
}

::testing::AssertionResult InOrder(const std::vector<Json::Value>& lines,
                                   const std::vector<std::string>& expected) {
  // One pass with one cursor: a line can satisfy one expectation at most, so the same text
  // expected twice must occur twice. Whole values are compared, and an extra key makes a line
  // differ.
  size_t next = 0;
  for (const Json::Value& line : lines) {
    if (next < expected.size() && line == ParseJson(expected[next])) ++next;
  }
  if (next == expected.size()) return ::testing::AssertionSuccess();
  std::string shown;
  for (const Json::Value& line : lines) shown += ToJson(line) + "\n";
  return ::testing::AssertionFailure()
         << "missing, in order: " << expected[next] << "\ntranscript:\n"
         << shown;
}

}  // namespace orv_test
