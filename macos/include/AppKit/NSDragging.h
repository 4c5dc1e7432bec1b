// Dragging: operations, the dragging information a destination is given
// (a plain record, set by the program that plays the window server) and
// the session a source is asked about.
#ifndef MACOS_APPKIT_NSDRAGGING_H_
#define MACOS_APPKIT_NSDRAGGING_H_

#include <cstdint>

#include "Foundation/NSGeometry.h"
#include "Foundation/NSObject.h"

class NSPasteboard;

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

typedef NSInteger NSDraggingContext;
enum : NSDraggingContext {
  NSDraggingContextOutsideApplication = 0,
  NSDraggingContextWithinApplication = 1,
};

// A drag in progress, as a source is told of it.
class NSDraggingSession : public NSObject {};

class NSDraggingInfo : public NSObject {
 public:
  struct Fields {
    NSPasteboard* draggingPasteboard = nullptr;  // retained by the record
    NSPoint draggingLocation;                    // window coordinates
    NSDragOperation draggingSourceOperationMask = NSDragOperationNone;
    NSObject* draggingSource = nullptr;  // not retained; nil from elsewhere
  };
  explicit NSDraggingInfo(Fields fields);
  // An autoreleased record.
  static NSDraggingInfo* draggingInfoWithFields(Fields fields);

  NSPasteboard* draggingPasteboard() const { return fields_.draggingPasteboard; }
  NSPoint draggingLocation() const { return fields_.draggingLocation; }
  NSDragOperation draggingSourceOperationMask() const {
    return fields_.draggingSourceOperationMask;
  }
  NSObject* draggingSource() const { return fields_.draggingSource; }

 protected:
  void dealloc() override;

 private:
  Fields fields_;
};

#endif  // MACOS_APPKIT_NSDRAGGING_H_
