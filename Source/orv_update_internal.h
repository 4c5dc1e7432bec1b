// What the updater's units share: the process-wide update target with its
// progress counters, and the bundle's paths.
#ifndef SOURCE_ORV_UPDATE_INTERNAL_H_
#define SOURCE_ORV_UPDATE_INTERNAL_H_

#include <string>

#include "Source/orv_update_delegate.h"

namespace orv_update {

// localSelf: the last delegate initialised (nil once it has gone).
ORVUpdateDelegate* UpdateTarget();
void SetUpdateTarget(ORVUpdateDelegate* delegate);
// Clears the target when it is |delegate|.
void ForgetUpdateTarget(ORVUpdateDelegate* delegate);

// The counters of a new update: nothing received of 1 byte expected, so the
// ratio is never a division by zero.
void ResetProgress();

// The running application's bundle and the folder that holds it.
NSString* BundlePath();
NSString* BundleFolder();
// |relative| joined below |base|.
NSString* PathIn(NSString* base, const char* relative);

// A modal alert with |message|, |informative| and one button |button|; its
// answer does not matter (there is one button).
void RunAlert(NSString* message, NSString* informative, NSString* button);

// NSLog(format, ...): |format| with NSString's conversions; the arguments
// are data, never a format.
template <class... Args>
void SystemLog(const std::string& format, Args... args) {
  macos::NSLog(NSString::stringWithFormat(format, args...)->string());
}

}  // namespace orv_update

#endif  // SOURCE_ORV_UPDATE_INTERNAL_H_
