#include "AppKit/NSOpenGLPixelFormat.h"

namespace {
bool TakesValue(NSOpenGLPixelFormatAttribute attribute) {
  switch (attribute) {
    case NSOpenGLPFAAuxBuffers:
    case NSOpenGLPFAColorSize:
    case NSOpenGLPFAAlphaSize:
    case NSOpenGLPFADepthSize:
    case NSOpenGLPFAStencilSize:
    case NSOpenGLPFAAccumSize:
    case NSOpenGLPFASampleBuffers:
    case NSOpenGLPFASamples:
    case NSOpenGLPFAOpenGLProfile:
      return true;
    default:
      return false;
  }
}
}  // namespace

NSOpenGLPixelFormat* NSOpenGLPixelFormat::initWithAttributes(
    const NSOpenGLPixelFormatAttribute* attributes) {
  if (!attributes) {
    release();
    return nullptr;
  }
  for (const NSOpenGLPixelFormatAttribute* at = attributes; *at != 0; ++at) {
    if (!TakesValue(*at)) {
      attributes_.push_back(*at);
      continue;
    }
    // A value of 0 cannot be told from the list's end: it ends the list,
    // so nothing past the terminator is read.
    if (at[1] == 0) break;
    attributes_.push_back(at[0]);
    attributes_.push_back(at[1]);
    ++at;
  }
  return this;
}
