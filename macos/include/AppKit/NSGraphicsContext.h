// Drawing. Nothing reaches a screen: the current graphics context is an
// in-memory surface that records every fill, in order, for whoever reads it.
#ifndef MACOS_APPKIT_NSGRAPHICSCONTEXT_H_
#define MACOS_APPKIT_NSGRAPHICSCONTEXT_H_

#include <functional>
#include <vector>

#include "Foundation/NSGeometry.h"
#include "Foundation/NSObject.h"

class NSColor;

class NSGraphicsContext : public NSObject {
 public:
  struct Fill {
    NSRect rect;
    CGFloat red, green, blue, alpha;
  };

  // The context drawing goes to; made on first use, it lives as long as the
  // process.
  static NSGraphicsContext* currentContext();

  // The colour fills use (retained); opaque black at first.
  NSColor* fillColor() const { return fill_color_; }
  void setFillColor(NSColor* color);
  // Fills `rect` with the fill colour.
  void fillRect(NSRect rect);

  const std::vector<Fill>& fills() const { return fills_; }
  void clearFills() { fills_.clear(); }
  // Called for every fill, for programs that show what is drawn.
  void setFillObserver(std::function<void(const Fill&)> observer);

 protected:
  void dealloc() override;

 private:
  NSGraphicsContext();
  NSColor* fill_color_;
  std::vector<Fill> fills_;
  std::function<void(const Fill&)> observer_;
};

// NSRectFill: fills `rect` in the current context with its fill colour.
void NSRectFill(NSRect rect);

#endif  // MACOS_APPKIT_NSGRAPHICSCONTEXT_H_
