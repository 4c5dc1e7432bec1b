// Everything of Foundation that the programs use.
#ifndef MACOS_FOUNDATION_FOUNDATION_H_
#define MACOS_FOUNDATION_FOUNDATION_H_

#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDistributedNotificationCenter.h"
#include "Foundation/NSError.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSGeometry.h"
#include "Foundation/NSNotification.h"
#include "Foundation/NSObjCRuntime.h"
#include "Foundation/NSObject.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSString.h"
#include "Foundation/NSTask.h"
#include "Foundation/NSThread.h"
#include "Foundation/NSURL.h"
#include "macos/foundation.h"

#endif  // MACOS_FOUNDATION_FOUNDATION_H_
