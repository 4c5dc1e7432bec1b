// Points, sizes and rectangles in AppKit's coordinates (origin at the
// bottom-left unless a view says otherwise).
#ifndef MACOS_FOUNDATION_NSGEOMETRY_H_
#define MACOS_FOUNDATION_NSGEOMETRY_H_

// Plain value types for geometry in double precision, with inline helpers that build, compare and
// measure them; the rectangle helpers read the stored origin and size as they are and never
// normalize a negative size.
typedef double CGFloat;

struct NSPoint {
  CGFloat x = 0;
  CGFloat y = 0;
};
struct NSSize {
  CGFloat width = 0;
  CGFloat height = 0;
};
struct NSRect {
  NSPoint origin;
  NSSize size;
};
// Aliases, not separate types: values pass between the two names without conversion, and overloads
// differing only in them would clash.
typedef NSPoint CGPoint;
typedef NSSize CGSize;
typedef NSRect CGRect;

inline NSPoint NSMakePoint(CGFloat x, CGFloat y) { return NSPoint{x, y}; }
inline NSSize NSMakeSize(CGFloat w, CGFloat h) { return NSSize{w, h}; }
inline NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  return NSRect{NSPoint{x, y}, NSSize{w, h}};
}
// Exact comparison with no tolerance, so rounding differences count and a NaN coordinate equals
// nothing, itself included.
inline bool NSEqualPoints(NSPoint a, NSPoint b) { return a.x == b.x && a.y == b.y; }
inline bool NSEqualSizes(NSSize a, NSSize b) { return a.width == b.width && a.height == b.height; }
inline bool NSEqualRects(NSRect a, NSRect b) {
  return NSEqualPoints(a.origin, b.origin) && NSEqualSizes(a.size, b.size);
}
inline CGFloat NSMinX(NSRect r) { return r.origin.x; }
inline CGFloat NSMinY(NSRect r) { return r.origin.y; }
// Origin 10 and width 5 give 15; a width of -4 gives 6, below NSMinX.
inline CGFloat NSMaxX(NSRect r) { return r.origin.x + r.size.width; }
inline CGFloat NSMaxY(NSRect r) { return r.origin.y + r.size.height; }
inline CGFloat NSWidth(NSRect r) { return r.size.width; }
inline CGFloat NSHeight(NSRect r) { return r.size.height; }
// NSPointInRect: left and bottom edges inside, right and top edges outside.
inline bool NSPointInRect(NSPoint p, NSRect r) {
  // The half-open test gives a shared edge to just one of two adjoining rectangles; a zero or
  // negative width or height contains no point.
  return p.x >= NSMinX(r) && p.x < NSMaxX(r) && p.y >= NSMinY(r) && p.y < NSMaxY(r);
}
const NSRect NSZeroRect = NSRect{};
const NSPoint NSZeroPoint = NSPoint{};

#endif  // MACOS_FOUNDATION_NSGEOMETRY_H_
