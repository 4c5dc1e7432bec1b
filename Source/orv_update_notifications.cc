// The three notifications the install side posts about a bundle.
#include <string>

#include "Source/orv_update_internal.h"
#include "shared/update_tree.h"

namespace {

const char kStartingUpdate[] = "ORV_TESSARY_STARTING_UPDATE";
const char kUpdateFailed[] = "ORV_TESSARY_UPDATE_FAILED";
const char kUpdateComplete[] = "ORV_TESSARY_UPDATE_COMPLETE";

void RemoveUpdaterFolder() {
  // Never through a link planted at .Updates: what it points to is not the
  // updater's. The road goes on either way.
  orv::UpdateStatus removed =
      orv::RemoveBelow(orv_update::BundleFolder()->string(), ".Updates/updaterFolder");
  if (!removed.ok()) LOG4CXX_WARN(ORVUpdateDelegate::logger, removed.message());
}

}  // namespace

void ORVUpdateDelegate::autoUpdaterNotification(NSNotification* notification) {
  const std::string name = notification->name()->string();
  NSDictionary* info = notification->userInfo();
  NSString* appPath = info ? info->stringForKey("ORVTessary_app_path") : nullptr;
  NSString* reason = info ? info->stringForKey("terminationReason") : nullptr;
  // Only what is said about this very bundle counts.
  if (!appPath || !appPath->isEqualToString(orv_update::BundlePath())) return;

  if (name == kStartingUpdate) return;
  if (name == kUpdateFailed) {
    RemoveUpdaterFolder();
    performSelectorOnMainThread(&ORVUpdateDelegate::showErrorDialog,
                                NSString::stringWithFormat("Update failed because %@", reason),
                                true);
    NSApp()->terminate(this);
  } else if (name == kUpdateComplete) {
    RemoveUpdaterFolder();
    startLauncher(
        orv_update::PathIn(orv_update::BundleFolder(), "Readiness.app/Contents/MacOS/Readiness"));
    NSApp()->terminate(this);
  }
}
