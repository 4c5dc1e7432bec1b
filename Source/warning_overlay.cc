#include "Source/warning_overlay.h"

#include "QuartzCore/CALayer.h"
#include "macos/scoped_nsobject.h"

namespace {
const NSAutoresizingMaskOptions kFollowBothDimensions = NSViewWidthSizable | NSViewHeightSizable;
}  // namespace

NSViewController* WarningOverlay::initWithNibName(const NSString* nibName, NSBundle* bundle) {
  return NSViewController::initWithNibName(nibName, bundle);
}

void WarningOverlay::awakeFromNib() {
  NSView* view = this->view();
  if (!view) return;

  macos::scoped_nsobject<CALayer> white_layer(new CALayer());
  white_layer->setFrame(view->bounds());
  CGColorRef white = CGColorCreateCopyWithAlpha(CGColorGetConstantColor(kCGColorWhite), 1.0);
  white_layer->setBackgroundColor(white);  // the layer keeps its own reference
  CGColorRelease(white);
  white_layer->setAutoresizingMask(kCALayerWidthSizable | kCALayerHeightSizable);
  white_layer->setOpaque(true);

  // A plain layer first, so that switching layers on makes no backing
  // layer of its own; then the view hosts the white layer.
  view->setLayer(CALayer::layer());
  view->setWantsLayer(true);
  view->setLayer(white_layer.get());

  macos::scoped_nsobject<NSButton> button(new Invisbutton());
  button->initWithFrame(view->bounds());
  button->setAutoresizingMask(kFollowBothDimensions);
  view->addSubview(button.get());
}

void Invisbutton::drawRect(NSRect) {}
