// A determinate progress indicator. Nothing draws it: it keeps its value and
// range, and a program that shows what AppKit does subclasses it to watch
// setDoubleValue:.
#ifndef MACOS_APPKIT_NSPROGRESSINDICATOR_H_
#define MACOS_APPKIT_NSPROGRESSINDICATOR_H_

#include "AppKit/NSView.h"

class NSProgressIndicator : public NSView {
 public:
  // From minValue (0) to maxValue (100) by default; a value outside the
  // range is kept as it is (drawing would pin it).
  double doubleValue() const { return double_value_; }
  virtual void setDoubleValue(double value) { double_value_ = value; }
  double minValue() const { return 0; }
  double maxValue() const { return max_value_; }
  void setMaxValue(double value) { max_value_ = value; }

 private:
  double double_value_ = 0;
  double max_value_ = 100;
};

#endif  // MACOS_APPKIT_NSPROGRESSINDICATOR_H_
