// Versions of updates and bundles: dotted decimal numbers ("7.1.0.2"),
// compared number by number, so that "7.1.0.10" is newer than "7.1.0.9".
#ifndef SHARED_UPDATE_VERSION_H_
#define SHARED_UPDATE_VERSION_H_

#include <string>

#include "shared/update_status.h"

namespace orv {

// OK when |text| is one to 16 numbers of one to 9 decimal digits each,
// separated by single dots.
UpdateStatus CheckVersion(const std::string& text);

// Below 0 when |a| is older than |b|, 0 when they are the same version, above
// 0 when |a| is newer. A missing number counts as 0 ("7.1" is "7.1.0").
// Both must pass CheckVersion.
int CompareVersions(const std::string& a, const std::string& b);

}  // namespace orv

#endif  // SHARED_UPDATE_VERSION_H_
