/*
 * Maps the floating and screen saver keys to AppKit's window levels and gives other keys the
 * normal level.
 */
#include "AppKit/NSWindow.h"
#include "CoreGraphics/CGWindowLevel.h"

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
