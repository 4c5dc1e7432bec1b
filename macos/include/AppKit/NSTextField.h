// A text field: a control that shows its string value. Nothing draws it.
#ifndef MACOS_APPKIT_NSTEXTFIELD_H_
#define MACOS_APPKIT_NSTEXTFIELD_H_

#include "AppKit/NSControl.h"

class NSTextField : public NSControl {};

#endif  // MACOS_APPKIT_NSTEXTFIELD_H_
