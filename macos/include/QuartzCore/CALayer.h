// A Core Animation layer, as far as a view hosts one: its frame, background
// colour (retained), autoresizing mask and opaque flag. Nothing is composited;
// the properties are what a reader inspects.
//
// A view's layer follows the view's size by its own autoresizing mask, the
// same rule by which a view's subviews follow it (see NSView.h).
#ifndef MACOS_QUARTZCORE_CALAYER_H_
#define MACOS_QUARTZCORE_CALAYER_H_

#include "CoreGraphics/CGColor.h"
#include "Foundation/NSGeometry.h"
#include "Foundation/NSObject.h"

typedef unsigned int CAAutoresizingMask;
enum : CAAutoresizingMask {
  kCALayerNotSizable = 0,
  kCALayerMinXMargin = 1 << 0,
  kCALayerWidthSizable = 1 << 1,
  kCALayerMaxXMargin = 1 << 2,
  kCALayerMinYMargin = 1 << 3,
  kCALayerHeightSizable = 1 << 4,
  kCALayerMaxYMargin = 1 << 5,
};

class CALayer : public NSObject {
 public:
  // [CALayer layer]: autoreleased. `new CALayer()` is alloc/init.
  static CALayer* layer();

  CGRect frame() const { return frame_; }
  void setFrame(CGRect frame) { frame_ = frame; }
  CGRect bounds() const { return CGRect{CGPoint{}, frame_.size}; }

  // Retained; NULL (the default) for none.
  CGColorRef backgroundColor() const { return background_color_; }
  void setBackgroundColor(CGColorRef color);

  CAAutoresizingMask autoresizingMask() const { return autoresizing_mask_; }
  void setAutoresizingMask(CAAutoresizingMask mask) { autoresizing_mask_ = mask; }

  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }

  // resizeWithOldSuperlayerSize: applies the autoresizing mask for a
  // container that went from `oldSize` to `newSize`.
  void resizeWithOldSuperlayerSize(CGSize oldSize, CGSize newSize);

 protected:
  void dealloc() override;

 private:
  CGRect frame_;
  CGColorRef background_color_ = nullptr;
  CAAutoresizingMask autoresizing_mask_ = kCALayerNotSizable;
  bool opaque_ = false;
};

#endif  // MACOS_QUARTZCORE_CALAYER_H_
