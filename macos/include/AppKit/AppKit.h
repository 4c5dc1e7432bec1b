// Everything of AppKit that the programs use.
#ifndef MACOS_APPKIT_APPKIT_H_
#define MACOS_APPKIT_APPKIT_H_

#include "AppKit/NSAlert.h"
#include "AppKit/NSApplication.h"
#include "AppKit/NSApplicationMain.h"
#include "AppKit/NSButton.h"
#include "AppKit/NSColor.h"
#include "AppKit/NSControl.h"
#include "AppKit/NSDragging.h"
#include "AppKit/NSEvent.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSOpenGLPixelFormat.h"
#include "AppKit/NSOpenGLView.h"
#include "AppKit/NSPasteboard.h"
#include "AppKit/NSProgressIndicator.h"
#include "AppKit/NSResponder.h"
#include "AppKit/NSRunningApplication.h"
#include "AppKit/NSTextField.h"
#include "AppKit/NSTextInputContext.h"
#include "AppKit/NSTrackingArea.h"
#include "AppKit/NSView.h"
#include "AppKit/NSViewController.h"
#include "AppKit/NSWindow.h"
#include "AppKit/NSWindowDelegate.h"
#include "CoreGraphics/CGWindowLevel.h"
#include "CoreServices/CoreServices.h"
#include "Foundation/Foundation.h"

#endif  // MACOS_APPKIT_APPKIT_H_
