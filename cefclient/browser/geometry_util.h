// Conversions between device (backing) pixels and logical (view) points.
#ifndef CEFCLIENT_BROWSER_GEOMETRY_UTIL_H_
#define CEFCLIENT_BROWSER_GEOMETRY_UTIL_H_

namespace client {

// floor(value / device_scale_factor), computed in single precision. A result
// beyond int's range is clamped to it, and a scale that gives no number
// (0 with a value of 0, NaN) gives 0.
int DeviceToLogical(int value, float device_scale_factor);

}  // namespace client

#endif  // CEFCLIENT_BROWSER_GEOMETRY_UTIL_H_
