/*
 * Loads a view on first use: view() calls loadView(), which asks one process-wide loader for it,
 * stores it and then calls awakeFromNib().
 */
#include "AppKit/NSViewController.h"

namespace {
NSViewController::NibLoader& Loader() {
  static auto* loader = new NSViewController::NibLoader();
  return *loader;
}
}  // namespace

void NSViewController::setNibLoader(NibLoader loader) { Loader() = std::move(loader); }

NSViewController* NSViewController::initWithNibName(const NSString* nibName, NSBundle* bundle) {
  nib_name_ = nibName ? nibName->string() : "";
  // The bundle is not retained here.
  nib_bundle_ = bundle;
  return this;
}

NSView* NSViewController::view() {
  if (!view_) loadView();
  return view_;
}

void NSViewController::setView(NSView* view) {
  NSRetain(view);
  NSRelease(view_);
  view_ = view;
}

void NSViewController::loadView() {
  // Without a loader, or when it returns null, view_ stays unset and the next view() call tries
  // again.
  if (!Loader()) return;
  NSView* loaded = Loader()(this, nib_name_, nib_bundle_);
  if (!loaded) return;
  setView(loaded);
  // setView() took its own reference, so the one that came with the loaded view is given up.
  loaded->release();
  awakeFromNib();
}

void NSViewController::dealloc() {
  NSRelease(view_);
  view_ = nullptr;
  NSResponder::dealloc();
}
