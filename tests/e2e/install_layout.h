// A temporary installation for tests of the readiness checks: the built
// bundle copied to X/ORVTessary.app, so that X is the install folder and the
// saved results live in X/auditsummary.
#ifndef TESTS_E2E_INSTALL_LAYOUT_H_
#define TESTS_E2E_INSTALL_LAYOUT_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/built_bundle.h"
#include "tests/support/files.h"
#include "tests/support/host_runner.h"
#include "tests/support/scratch_folder.h"

namespace orv_test {

class InstallLayout {
 public:
  InstallLayout();
  // Removes the whole installation, whatever its permission bits.
  ~InstallLayout();

  const std::string& root() const { return root_; }      // X
  const std::string& bundle() const { return bundle_; }  // X/ORVTessary.app
  const std::string& saved() const { return saved_; }    // X/auditsummary
  const std::string& helper() const { return helper_; }  // the bundle's helper program
  const std::string& host() const { return host_; }      // X/host/orv-host

  // Runs orv-host with this installation's helper.
  HostRun Run(const std::string& scenario) const;

  // The same as a user for whom permission bits count: as root, the user
  // "nobody" through setpriv; otherwise the current user. Empty with
  // |*why_not| set when no such user can be had.
  bool CanRunUnprivileged(std::string* why_not) const;
  HostRun RunUnprivileged(const std::string& scenario) const;

 private:
  ScratchFolder scratch_;  // first: removed last, after the destructor's chmods
  std::string root_, bundle_, saved_, helper_, host_;
};

// The permission bits of |path| (all twelve); -1 when it cannot be read.
int ModeOf(const std::string& path);
// The names in folder |path|, sorted.
std::vector<std::string> NamesIn(const std::string& path);

}  // namespace orv_test

#endif  // TESTS_E2E_INSTALL_LAYOUT_H_
