// Quartz colours: reference-counted RGBA values, components from 0 to 1.
// The Create rule holds: a colour from a Create call is the caller's to
// release; a constant colour belongs to the system and is never freed.
#ifndef MACOS_COREGRAPHICS_CGCOLOR_H_
#define MACOS_COREGRAPHICS_CGCOLOR_H_

#include <cstddef>

#include "CoreFoundation/CoreFoundation.h"
#include "Foundation/NSGeometry.h"

struct CGColor;
typedef struct CGColor* CGColorRef;

// Names of the constant colours.
extern const CFStringRef kCGColorWhite;
extern const CFStringRef kCGColorBlack;
extern const CFStringRef kCGColorClear;

// The constant colour named `name`; NULL for NULL or a name that is none
// of them.
CGColorRef CGColorGetConstantColor(CFStringRef name);
// A new colour with the components of `color` and `alpha` (clamped to 0..1);
// NULL for a NULL colour.
CGColorRef CGColorCreateCopyWithAlpha(CGColorRef color, CGFloat alpha);
// A new colour in the RGB colour space.
CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
// Both accept NULL; CGColorRetain answers its argument.
CGColorRef CGColorRetain(CGColorRef color);
void CGColorRelease(CGColorRef color);

// Red, green, blue and alpha; NULL for a NULL colour.
const CGFloat* CGColorGetComponents(CGColorRef color);
size_t CGColorGetNumberOfComponents(CGColorRef color);
CGFloat CGColorGetAlpha(CGColorRef color);
// References held (for tests); 0 for a constant colour.
long CGColorGetRetainCount(CGColorRef color);

#endif  // MACOS_COREGRAPHICS_CGCOLOR_H_
