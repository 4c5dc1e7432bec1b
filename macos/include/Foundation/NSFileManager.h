// The file operations the programs use, on the real file system. Failures
// answer NO and, when an error pointer is given, an autoreleased NSError.
#ifndef MACOS_FOUNDATION_NSFILEMANAGER_H_
#define MACOS_FOUNDATION_NSFILEMANAGER_H_

#include "Foundation/NSError.h"
#include "Foundation/NSURL.h"

typedef NSUInteger NSFileManagerItemReplacementOptions;
enum : NSUInteger {
  NSFileManagerItemReplacementUsingNewMetadataOnly = 1 << 0,
  NSFileManagerItemReplacementWithoutDeletingBackupItem = 1 << 1,
};

class NSFileManager : public NSObject {
 public:
  static NSFileManager* defaultManager();

  // fileExistsAtPath: follows a symbolic link to what it names. A path with
  // a NUL in it names nothing.
  BOOL fileExistsAtPath(const NSString* path) const;
  // fileExistsAtPath:isDirectory:
  BOOL fileExistsAtPath(const NSString* path, BOOL* isDirectory) const;

  // removeItemAtPath:error: a file, a link (never what it names) or a folder
  // with everything in it. A missing item is an error (ENOENT).
  BOOL removeItemAtPath(const NSString* path, NSError** error);

  // replaceItemAtURL:withItemAtURL:backupItemName:options:resultingItemURL:error:
  // moves the item at `newItem` to `original`'s place, replacing what is
  // there (or filling the place when nothing is). On one file system the
  // move is one rename; across file systems a file is copied beside the
  // original and renamed over it, so the original is never half-written.
  // The options change nothing here; a backup name is not supported and
  // answers NO (EINVAL).
  BOOL replaceItemAtURL(const NSURL* original, const NSURL* newItem, const NSString* backupItemName,
                        NSFileManagerItemReplacementOptions options, NSURL** resultingItemURL,
                        NSError** error);
};

#endif  // MACOS_FOUNDATION_NSFILEMANAGER_H_
