// An OpenGL pixel format: the attribute list it was made from, kept as
// given (no OpenGL is set up here).
#ifndef MACOS_APPKIT_NSOPENGLPIXELFORMAT_H_
#define MACOS_APPKIT_NSOPENGLPIXELFORMAT_H_

#include <cstdint>
#include <vector>

#include "Foundation/NSObject.h"

typedef uint32_t NSOpenGLPixelFormatAttribute;
enum : NSOpenGLPixelFormatAttribute {
  NSOpenGLPFADoubleBuffer = 5,
  NSOpenGLPFAAuxBuffers = 7,
  NSOpenGLPFAColorSize = 8,
  NSOpenGLPFAAlphaSize = 11,
  NSOpenGLPFADepthSize = 12,
  NSOpenGLPFAStencilSize = 13,
  NSOpenGLPFAAccumSize = 14,
  NSOpenGLPFASampleBuffers = 55,
  NSOpenGLPFASamples = 56,
  NSOpenGLPFAAccelerated = 73,
  NSOpenGLPFAWindow = 80,
  NSOpenGLPFAOpenGLProfile = 99,
};

class NSOpenGLPixelFormat : public NSObject {
 public:
  // initWithAttributes: the list up to its terminating 0; an attribute that
  // takes a value is followed by it (a value of 0 ends the list, as the
  // attribute's absence means the same). Nil, with the object released, for
  // a null list.
  NSOpenGLPixelFormat* initWithAttributes(const NSOpenGLPixelFormatAttribute* attributes);
  // The attributes and values, without the terminating 0.
  const std::vector<NSOpenGLPixelFormatAttribute>& attributes() const { return attributes_; }

 private:
  std::vector<NSOpenGLPixelFormatAttribute> attributes_;
};

#endif  // MACOS_APPKIT_NSOPENGLPIXELFORMAT_H_
