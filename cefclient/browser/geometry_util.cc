/*
 * Rounds down rather than toward zero: -3 at scale 2 is -1.5 and gives -2.
 */
#include "cefclient/browser/geometry_util.h"

#include <cmath>

#include "cefclient/browser/osr_view_rules.h"

namespace client {

int DeviceToLogical(int value, float device_scale_factor) {
  return osr_view::TruncateToInt(std::floor(static_cast<float>(value) / device_scale_factor));
}

}  // namespace client
