// Everything of AppKit that the programs use.
#ifndef MACOS_APPKIT_APPKIT_H_
#define MACOS_APPKIT_APPKIT_H_

#include "AppKit/NSApplication.h"
#include "Foundation/Foundation.h"

#endif  // MACOS_APPKIT_APPKIT_H_
