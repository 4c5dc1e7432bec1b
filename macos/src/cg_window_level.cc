#include "CoreGraphics/CGWindowLevel.h"

#include "AppKit/NSWindow.h"

CGWindowLevel CGWindowLevelForKey(CGWindowLevelKey key) {
  switch (key) {
    case kCGFloatingWindowLevelKey:
      return NSFloatingWindowLevel;
    case kCGScreenSaverWindowLevelKey:
      return NSScreenSaverWindowLevel;
    default:
      return NSNormalWindowLevel;
  }
}
