/*
 * Applies the shared autoresizing rule by running one routine on x and width, then on y and
 * height, with the mask bits choosing which spans move.
 */
#include "macos/autoresizing.h"

#include <algorithm>

namespace macos {
namespace {

// One axis: `origin` and `length` inside a container whose length changed by
// `delta`.
void ResizeAxis(CGFloat* origin, CGFloat* length, CGFloat delta, bool leading_flexible,
                bool length_flexible, bool trailing_flexible) {
  const int flexible = leading_flexible + length_flexible + trailing_flexible;
  if (flexible == 0 || delta == 0) return;
  // With width and trailing margin flexible, a container going from 100 to 130 gives a share of
  // 15, so the width grows by 15 and the origin stays.
  const CGFloat share = delta / flexible;
  if (leading_flexible) *origin += share;
  if (length_flexible) *length = std::max<CGFloat>(0, *length + share);
}

}  // namespace

NSRect AutoresizedFrame(NSRect frame, NSSize oldContainer, NSSize newContainer, unsigned int mask) {
  ResizeAxis(&frame.origin.x, &frame.size.width, newContainer.width - oldContainer.width,
             mask & kAutoresizeMinXMargin, mask & kAutoresizeWidth, mask & kAutoresizeMaxXMargin);
  ResizeAxis(&frame.origin.y, &frame.size.height, newContainer.height - oldContainer.height,
             mask & kAutoresizeMinYMargin, mask & kAutoresizeHeight, mask & kAutoresizeMaxYMargin);
  return frame;
}

}  // namespace macos
