// A view controller: it manages one view, loaded from its nib the first time
// the view is asked for. There are no nib files here: the program that plays
// the nib loader installs it (setNibLoader); the loaded view becomes the
// controller's view and the controller then receives awakeFromNib, as the
// nib's owner does on macOS.
#ifndef MACOS_APPKIT_NSVIEWCONTROLLER_H_
#define MACOS_APPKIT_NSVIEWCONTROLLER_H_

#include <functional>
#include <string>

#include "AppKit/NSResponder.h"
#include "AppKit/NSView.h"

class NSBundle;

class NSViewController : public NSResponder {
 public:
  // Makes the view of the nib named `nibName` in `bundle` (nil for the
  // main bundle); answers the view, retained by the caller, or nil.
  using NibLoader =
      std::function<NSView*(NSViewController* owner, const std::string& nibName, NSBundle* bundle)>;
  static void setNibLoader(NibLoader loader);

  // initWithNibName:bundle: keeps both for loading the view later.
  virtual NSViewController* initWithNibName(const NSString* nibName, NSBundle* bundle);
  NSString* nibName() const { return nib_name_.empty() ? nullptr : NSStr(nib_name_); }
  NSBundle* nibBundle() const { return nib_bundle_; }

  // view: loads the view first when there is none yet (loadView); nil when
  // the nib gives none.
  NSView* view();
  // Retained.
  void setView(NSView* view);
  bool isViewLoaded() const { return view_ != nullptr; }
  // loadView: the nib's view becomes the view, then awakeFromNib follows.
  virtual void loadView();
  virtual void awakeFromNib() {}

 protected:
  void dealloc() override;

 private:
  std::string nib_name_;
  NSBundle* nib_bundle_ = nullptr;
  NSView* view_ = nullptr;
};

#endif  // MACOS_APPKIT_NSVIEWCONTROLLER_H_
