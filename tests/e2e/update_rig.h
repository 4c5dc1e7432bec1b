// A whole update on this machine for tests: a copy of the built bundle (with
// or without the launcher Readiness inside it), a
// temporary folder of its own (TMPDIR), a publisher key pair, signed
// archives served by a loopback HTTP server, and a private message bus.
//
//   UpdateRig rig;
//   rig.Serve(rig.SignedArchive("exit 0\n"));
//   HostRun run = rig.Run(R"({"do":"update","url":")" + rig.Url() + "\"}\n");
#ifndef TESTS_E2E_UPDATE_RIG_H_
#define TESTS_E2E_UPDATE_RIG_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tests/support/host_runner.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/private_bus.h"
#include "tests/support/signed_update.h"

namespace orv_test {

// The running bundle's CFBundleVersion in the rig.
extern const char kRunningVersion[];

class UpdateRig {
 public:
  // |withLauncher|: whether the bundle holds Contents/Frameworks/Readiness.app.
  explicit UpdateRig(bool withLauncher = true);
  ~UpdateRig();
  UpdateRig(const UpdateRig&) = delete;
  UpdateRig& operator=(const UpdateRig&) = delete;

  // The folder that holds the bundle, the bundle, and the unpack folder.
  std::string folder() const { return scratch_.path() + "/Applications"; }
  std::string bundle() const { return folder() + "/ORVTessary.app"; }
  std::string unpackFolder() const { return folder() + "/.Updates"; }
  // The stand-in's temporary folder (ending without a slash).
  std::string temporaryFolder() const { return scratch_.path() + "/tmp"; }
  const KeyFiles& keys() const { return keys_; }
  // A file the install scripts of MarkingScript write, in a folder that
  // every user may write.
  std::string marker() const { return scratch_.path() + "/marks/installed"; }
  const std::string& scratch() const { return scratch_.path(); }

  // A script body that writes the marker, then ends with |exitLine|.
  std::string MarkingScript(const std::string& exitLine) const;
  // A folder holding updaterFolder/ with |scriptBody| and a payload file of
  // 1 MiB that does not compress (so the download reports progress), under
  // |name| in the scratch folder.
  std::string UpdateFolder(const std::string& name, const std::string& scriptBody) const;
  // That folder packed and signed with |secretKey| (the rig's own key when
  // empty) as the update to |version|; answers the archive's path.
  std::string SignedArchive(const std::string& scriptBody, const std::string& secretKey = "",
                            const std::string& version = kRunningVersion);

  // Runs the stand-in as the user |uid| (its group the same number), which
  // must not be root: the scratch folder becomes readable by all, the
  // folder that holds the bundle shared (sticky, writable by all, as /tmp)
  // and the temporary folder the user's own. Needs root.
  void RunAs(uid_t uid);
  // Runs the stand-in with the publisher key built into it (no
  // --publisher-key); |secretKey| is the build's private half, which then
  // signs the rig's archives.
  void UseBuiltInKey(const std::string& secretKey);

  // The archive the server answers at Url(); other paths answer 404.
  void Serve(const std::string& archivePath);
  std::string Url() const { return server_.Url("/update.zip"); }
  std::string MissingUrl() const { return server_.Url("/missing.zip"); }

  // Later runs start the stand-in with SIGCHLD ignored: the kernel collects
  // its children, so their exit statuses are lost to it.
  void IgnoreChildEnds() { childEndsIgnored_ = true; }

  // Runs the bundle's stand-in on |scenario| with the rig's public key.
  // |onLine| (when given) sees each transcript line as it comes, while the
  // stand-in runs.
  HostRun Run(const std::string& scenario,
              const std::function<void(const Json::Value& line)>& onLine = nullptr) const;

 private:
  ScratchFolder scratch_;
  KeyFiles keys_;
  std::string previousTmpdir_;
  bool hadTmpdir_ = false;
  uid_t runAs_ = 0;
  bool builtInKey_ = false;
  int archives_ = 0;
  bool childEndsIgnored_ = false;
  mutable std::mutex mutex_;
  std::string body_;
  LoopbackHttpServer server_;
  std::unique_ptr<PrivateBus> bus_;
};

// Users the tests play with setpriv where they run as root: the one whose
// update runs, and another local user.
constexpr uid_t kVictim = 65533;
constexpr uid_t kOtherUser = 65534;

// Skips the test where another user cannot be played.
#define REQUIRE_ROOT() \
  if (geteuid() != 0)  \
  GTEST_SKIP() << "needs root to play a second local user (setpriv); the tests run as " << geteuid()

// The scenario line {"do":"update","url":URL}.
std::string UpdateScenario(const std::string& url);
// The updater's log line at |level| with |text|, as the transcript has it.
std::string LogLine(const std::string& level, const std::string& text);
// Whether anything, a link too, is at |path|.
bool Exists(const std::string& path);
// The archive that unzip was given in |run|; "" when unzip never ran.
std::string UnzippedArchive(const HostRun& run);

// Sends a distributed notification with dbus-send; its exit status.
int PostNotification(const std::string& name, const std::map<std::string, std::string>& userInfo);

// Whether |expected| occur in |lines| in this order (others may lie between).
::testing::AssertionResult InOrder(const std::vector<Json::Value>& lines,
                                   const std::vector<std::string>& expected);

}  // namespace orv_test

#endif  // TESTS_E2E_UPDATE_RIG_H_
