// Window levels by key, as the window server numbers them; the levels match
// NSWindow's constants (normal 0, floating 3, screen saver 1000).
#ifndef MACOS_COREGRAPHICS_CGWINDOWLEVEL_H_
#define MACOS_COREGRAPHICS_CGWINDOWLEVEL_H_

#include <cstdint>

typedef int32_t CGWindowLevel;
typedef int32_t CGWindowLevelKey;
enum : CGWindowLevelKey {
  kCGNormalWindowLevelKey,
  kCGFloatingWindowLevelKey,
  kCGScreenSaverWindowLevelKey,
};

// The level for `key`; the normal level for a key it does not know.
CGWindowLevel CGWindowLevelForKey(CGWindowLevelKey key);

#endif  // MACOS_COREGRAPHICS_CGWINDOWLEVEL_H_
