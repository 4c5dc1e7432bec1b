// Drag operations, bit for bit as AppKit publishes them.
#ifndef MACOS_APPKIT_NSDRAGGING_H_
#define MACOS_APPKIT_NSDRAGGING_H_

#include "Foundation/NSObject.h"

typedef NSUInteger NSDragOperation;
enum : NSDragOperation {
  NSDragOperationNone = 0,
  NSDragOperationCopy = 1,
  NSDragOperationLink = 2,
  NSDragOperationGeneric = 4,
  NSDragOperationPrivate = 8,
  NSDragOperationMove = 16,
  NSDragOperationDelete = 32,
  NSDragOperationEvery = ~0ul,
};

#endif  // MACOS_APPKIT_NSDRAGGING_H_
