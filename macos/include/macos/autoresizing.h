// The autoresizing rule that views and layers share (their masks have the
// same bits): when a container's size changes, each axis's difference goes
// to the spans flagged flexible on that axis (leading margin, size, trailing
// margin), shared evenly between them; with none flagged the frame keeps its
// origin and size on that axis. A size never drops below zero.
#ifndef MACOS_AUTORESIZING_H_
#define MACOS_AUTORESIZING_H_

#include "Foundation/NSGeometry.h"

namespace macos {

enum : unsigned int {
  kAutoresizeMinXMargin = 1 << 0,
  kAutoresizeWidth = 1 << 1,
  kAutoresizeMaxXMargin = 1 << 2,
  kAutoresizeMinYMargin = 1 << 3,
  kAutoresizeHeight = 1 << 4,
  kAutoresizeMaxYMargin = 1 << 5,
};

NSRect AutoresizedFrame(NSRect frame, NSSize oldContainer, NSSize newContainer, unsigned int mask);

}  // namespace macos

#endif  // MACOS_AUTORESIZING_H_
