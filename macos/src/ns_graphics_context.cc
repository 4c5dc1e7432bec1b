/*
 * Records each filled rectangle with the fill colour of that moment and passes the record to an
 * observer, if one is set. NSRectFill goes through one shared context, created on first use with
 * opaque black as its colour.
 */
#include "AppKit/NSGraphicsContext.h"

#include "AppKit/NSColor.h"

NSGraphicsContext::NSGraphicsContext() : fill_color_(new NSColor(0, 0, 0, 1)) {}

NSGraphicsContext* NSGraphicsContext::currentContext() {
  static NSGraphicsContext* context = new NSGraphicsContext();
  return context;
}

void NSGraphicsContext::setFillColor(NSColor* color) {
  if (!color) return;
  // Retaining before releasing keeps the colour alive when the same one is set again.
  color->retain();
  fill_color_->release();
  fill_color_ = color;
}

void NSGraphicsContext::fillRect(NSRect rect) {
  fills_.push_back(Fill{rect, fill_color_->redComponent(), fill_color_->greenComponent(),
                        fill_color_->blueComponent(), fill_color_->alphaComponent()});
  if (observer_) observer_(fills_.back());
}

void NSGraphicsContext::setFillObserver(std::function<void(const Fill&)> observer) {
  observer_ = std::move(observer);
}

void NSGraphicsContext::dealloc() {
  fill_color_->release();
  NSObject::dealloc();
}

void NSRectFill(NSRect rect) { NSGraphicsContext::currentContext()->fillRect(rect); }
