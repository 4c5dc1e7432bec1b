#include "Foundation/NSURL.h"

NSURL* NSURL::fileURLWithPath(const NSString* path) {
  return path ? NSAutorelease(new NSURL(path->string())) : nullptr;
}
