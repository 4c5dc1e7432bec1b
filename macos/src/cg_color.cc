/*
 * Implements colours as reference-counted sets of red, green, blue and alpha. Created colours
 * start with one reference, which the caller owns, while the three named constants are static
 * objects that retain and release pass over. The functions here that take a colour accept null.
 */
#include "CoreGraphics/CGColor.h"

#include <algorithm>
#include <atomic>
#include <string>

struct CGColor {
  CGFloat components[4];
  // True for the static colours; counting them could end in deleting an object that new did not
  // make.
  bool constant;
  std::atomic<long> references;
};

namespace {

// The names live as long as the process, as the system's constants do.
CFStringRef ConstantName(const char* name) { return new NSString(name); }

CGColorRef NewColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  // Only alpha is clamped: 1.5 becomes 1, while the other components are stored as given.
  return new CGColor{{red, green, blue, std::clamp<CGFloat>(alpha, 0, 1)}, false, {1}};
}

}  // namespace

const CFStringRef kCGColorWhite = ConstantName("kCGColorWhite");
const CFStringRef kCGColorBlack = ConstantName("kCGColorBlack");
const CFStringRef kCGColorClear = ConstantName("kCGColorClear");

CGColorRef CGColorGetConstantColor(CFStringRef name) {
  static CGColor white{{1, 1, 1, 1}, true, {0}};
  static CGColor black{{0, 0, 0, 1}, true, {0}};
  static CGColor clear{{0, 0, 0, 0}, true, {0}};
  if (!name) return nullptr;
  // Names are compared by text, so an equal string from the caller finds the same shared colour.
  if (name->isEqualToString(kCGColorWhite)) return &white;
  if (name->isEqualToString(kCGColorBlack)) return &black;
  if (name->isEqualToString(kCGColorClear)) return &clear;
  return nullptr;
}

CGColorRef CGColorCreateCopyWithAlpha(CGColorRef color, CGFloat alpha) {
  if (!color) return nullptr;
  return NewColor(color->components[0], color->components[1], color->components[2], alpha);
}

CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  return NewColor(red, green, blue, alpha);
}

CGColorRef CGColorRetain(CGColorRef color) {
  if (color && !color->constant) color->references.fetch_add(1, std::memory_order_relaxed);
  return color;
}

void CGColorRelease(CGColorRef color) {
  if (!color || color->constant) return;
  // fetch_sub returns the count before the subtraction, so 1 means the last reference is gone. The
  // ordering makes other threads' earlier work on the colour visible before it is deleted.
  if (color->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete color;
}

const CGFloat* CGColorGetComponents(CGColorRef color) {
  return color ? color->components : nullptr;
}

size_t CGColorGetNumberOfComponents(CGColorRef color) { return color ? 4 : 0; }

CGFloat CGColorGetAlpha(CGColorRef color) { return color ? color->components[3] : 0; }

long CGColorGetRetainCount(CGColorRef color) {
  return color && !color->constant ? color->references.load(std::memory_order_relaxed) : 0;
}
