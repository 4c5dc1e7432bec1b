// A cover for a view: once its nib has loaded, the overlay's view shows an
// opaque white layer and holds a full-size button that draws nothing and
// has no action, so the area is white and every click on it is swallowed.
// Layer and button follow the view's size in both dimensions.
#ifndef SOURCE_WARNING_OVERLAY_H_
#define SOURCE_WARNING_OVERLAY_H_

#include "AppKit/AppKit.h"

class WarningOverlay : public NSViewController {
 public:
  // initWithNibName:bundle: as NSViewController's.
  NSViewController* initWithNibName(const NSString* nibName, NSBundle* bundle) override;
  // Covers the loaded view (nothing without a view).
  void awakeFromNib() override;
};

// A button that is never seen.
class Invisbutton : public NSButton {
 public:
  void drawRect(NSRect dirtyRect) override;
};

#endif  // SOURCE_WARNING_OVERLAY_H_
