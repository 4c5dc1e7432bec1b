/*
 * Retains the pasteboard passed in the fields for as long as the object lives; the factory answers
 * an autoreleased one.
 */
#include "AppKit/NSDragging.h"

#include "AppKit/NSPasteboard.h"

NSDraggingInfo::NSDraggingInfo(Fields fields) : fields_(fields) {
  NSRetain(fields_.draggingPasteboard);
}

NSDraggingInfo* NSDraggingInfo::draggingInfoWithFields(Fields fields) {
  return NSAutorelease(new NSDraggingInfo(fields));
}

void NSDraggingInfo::dealloc() {
  NSRelease(fields_.draggingPasteboard);
  NSObject::dealloc();
}
