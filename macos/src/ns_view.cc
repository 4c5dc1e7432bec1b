/*
 * Keeps a tree of views with their frames, layers and window. A parent retains its subviews, while
 * superview_ and window_ point back without a retain. addSubview() and removeFromSuperview() keep
 * the list, the back pointer, the next responder and the window in step, and MoveToWindow()
 * carries a window change down the tree. A new size given to setFrame() resizes the layer and then
 * the subviews, which call setFrame() in their turn. Points are converted between views by way of
 * window coordinates.
 */
#include "AppKit/NSView.h"

#include <algorithm>

#include "AppKit/NSTrackingArea.h"
#include "AppKit/NSWindow.h"
#include "QuartzCore/CALayer.h"
#include "macos/autoresizing.h"

namespace {
std::function<void(NSView*, bool)>& NeedsDisplayObserver() {
  static auto* observer = new std::function<void(NSView*, bool)>();
  return *observer;
}
}  // namespace

NSView* NSView::initWithFrame(NSRect frame) {
  frame_ = frame;
  return this;
}

void NSView::setFrame(NSRect frame) {
  const NSSize old_size = frame_.size;
  frame_ = frame;
  // Subview frames are relative to this view, so a move alone leaves them as they are.
  if (!NSEqualSizes(old_size, frame.size)) resizeSubviewsWithOldSize(old_size);
}

void NSView::resizeSubviewsWithOldSize(NSSize oldSize) {
  if (layer_) layer_->resizeWithOldSuperlayerSize(oldSize, frame_.size);
  // A subview may leave while it resizes: walk a retained copy.
  std::vector<NSView*> subviews = subviews_;
  // All are retained before the first one resizes, since it may remove another that comes later in
  // the copy.
  for (NSView* subview : subviews) subview->retain();
  for (NSView* subview : subviews) {
    subview->resizeWithOldSuperviewSize(oldSize);
    subview->release();
  }
}

void NSView::resizeWithOldSuperviewSize(NSSize oldSize) {
  // A subview removed by an earlier sibling's resize is still in the copy; without a superview it
  // keeps its frame.
  if (!superview_) return;
  setFrame(macos::AutoresizedFrame(frame_, oldSize, superview_->frame_.size,
                                   static_cast<unsigned int>(autoresizing_mask_)));
}

void NSView::setLayer(CALayer* layer) {
  NSRetain(layer);
  NSRelease(layer_);
  layer_ = layer;
}

void NSView::setWantsLayer(bool flag) {
  wants_layer_ = flag;
  // Clearing the flag leaves an existing layer in place, and a layer set earlier is not replaced.
  if (!flag || layer_) return;
  // The reference from new is the view's own, so no retain is needed; setLayer() or dealloc()
  // drops it.
  layer_ = new CALayer();
  layer_->setFrame(bounds());
  // Both sizes are flexible so that the layer follows the view when resizeSubviewsWithOldSize()
  // passes on a new size.
  layer_->setAutoresizingMask(kCALayerWidthSizable | kCALayerHeightSizable);
}

NSView* NSView::hitTest(NSPoint point) {
  // The point is in the superview's coordinates, like frame_. A miss here rules out the whole
  // subtree, even subviews that reach outside the frame.
  if (!NSPointInRect(point, frame_)) return nullptr;
  NSPoint local{point.x - frame_.origin.x, point.y - frame_.origin.y};
  if (isFlipped()) local.y = frame_.size.height - local.y;
  // The last added subview is asked first, so it wins where siblings overlap. If none is hit, the
  // view itself is the answer.
  for (auto subview = subviews_.rbegin(); subview != subviews_.rend(); ++subview) {
    if (NSView* hit = (*subview)->hitTest(local)) return hit;
  }
  return this;
}

void NSView::setFrameOrigin(NSPoint origin) {
  NSRect frame = frame_;
  frame.origin = origin;
  setFrame(frame);
}

void NSView::setFrameSize(NSSize size) {
  NSRect frame = frame_;
  frame.size = size;
  setFrame(frame);
}

NSRect NSView::bounds() const { return NSRect{NSPoint{}, frame_.size}; }

NSArray* NSView::subviews() const {
  return NSArray::arrayWithObjects(std::vector<NSObject*>(subviews_.begin(), subviews_.end()));
}

void NSView::addSubview(NSView* view) {
  if (!view || view == this) return;
  // Taken before the removal, which drops the old parent's reference and perhaps the last one.
  // This retain then serves as the new parent's. Adding a view that is already here moves it to
  // the end of the list.
  view->retain();
  view->removeFromSuperview();
  subviews_.push_back(view);
  view->superview_ = this;
  view->setNextResponder(this);
  view->MoveToWindow(window_);
}

void NSView::removeFromSuperview() {
  NSView* superview = superview_;
  if (!superview) return;
  auto& siblings = superview->subviews_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  superview_ = nullptr;
  setNextResponder(nullptr);
  MoveToWindow(nullptr);
  // Comes last because it gives up the parent's reference and may destroy this view.
  release();
}

void NSView::MoveToWindow(NSWindow* window) {
  // Views below share this window already, so there is nothing to pass on and the hooks do not
  // run.
  if (window == window_) return;
  // Runs while window_ still holds the old window; the matching hook at the end runs after the
  // subviews have moved.
  viewWillMoveToWindow(window);
  // A view that leaves its window stops being its first responder.
  if (window_ && window_->first_responder_ == this) window_->first_responder_ = window_;
  window_ = window;
  for (NSView* subview : subviews_) subview->MoveToWindow(window);
  viewDidMoveToWindow();
}

NSPoint NSView::FromWindow(NSPoint point) const {
  // Works from the root down; a view without a superview has its frame in window coordinates. With
  // unflipped views, a root at (10, 10) and a child at (5, 5), window point (20, 30) becomes (10,
  // 20), then (5, 15).
  NSPoint in_superview = superview_ ? superview_->FromWindow(point) : point;
  NSPoint local{in_superview.x - frame_.origin.x, in_superview.y - frame_.origin.y};
  if (isFlipped()) local.y = frame_.size.height - local.y;
  return local;
}

NSPoint NSView::ToWindow(NSPoint point) const {
  NSPoint local = point;
  // Reverses the steps of FromWindow(): the flip is undone before the origin is added.
  if (isFlipped()) local.y = frame_.size.height - local.y;
  NSPoint in_superview{local.x + frame_.origin.x, local.y + frame_.origin.y};
  return superview_ ? superview_->ToWindow(in_superview) : in_superview;
}

NSPoint NSView::convertPoint(NSPoint point, const NSView* fromView) const {
  // A null view stands for window coordinates, here and in convertPointToView(). Between two views
  // the result has meaning if both are in the same window.
  return FromWindow(fromView ? fromView->ToWindow(point) : point);
}

NSPoint NSView::convertPointToView(NSPoint point, const NSView* toView) const {
  NSPoint in_window = ToWindow(point);
  return toView ? toView->FromWindow(in_window) : in_window;
}

// Outside a window, points and pixels are taken as equal. At a scale of 2, point (3, 4) becomes
// (6, 8) in the backing store.
CGFloat NSView::BackingScale() const { return window_ ? window_->backingScaleFactor() : 1.0; }

NSPoint NSView::convertPointToBacking(NSPoint point) const {
  CGFloat scale = BackingScale();
  return NSPoint{point.x * scale, point.y * scale};
}

NSPoint NSView::convertPointFromBacking(NSPoint point) const {
  CGFloat scale = BackingScale();
  return NSPoint{point.x / scale, point.y / scale};
}

NSRect NSView::convertRectToBacking(NSRect rect) const {
  CGFloat scale = BackingScale();
  return NSMakeRect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                    rect.size.height * scale);
}

NSRect NSView::convertRectFromBacking(NSRect rect) const {
  CGFloat scale = BackingScale();
  return NSMakeRect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                    rect.size.height / scale);
}

bool NSView::inLiveResize() const { return window_ && window_->inLiveResize(); }

void NSView::setNeedsDisplay(bool flag) {
  // No redraw state is kept; the request goes to the observer or, without one, nowhere.
  if (NeedsDisplayObserver()) NeedsDisplayObserver()(this, flag);
}

void NSView::setNeedsDisplayObserver(std::function<void(NSView*, bool)> observer) {
  NeedsDisplayObserver() = std::move(observer);
}

void NSView::addTrackingArea(NSTrackingArea* area) {
  if (!area) return;
  tracking_areas_.push_back(NSRetain(area));
}

void NSView::removeTrackingArea(NSTrackingArea* area) {
  auto found = std::find(tracking_areas_.begin(), tracking_areas_.end(), area);
  // An area that is not in the list holds no reference from this view, so it must not be released.
  if (found == tracking_areas_.end()) return;
  tracking_areas_.erase(found);
  area->release();
}

void NSView::registerForDraggedTypes(NSArray* types) {
  if (!types) return;
  for (NSObject* type : types->objects()) {
    if (!type) continue;
    std::string name = type->description();
    // Names add to earlier registrations, and each is kept once.
    if (std::find(dragged_types_.begin(), dragged_types_.end(), name) == dragged_types_.end())
      dragged_types_.push_back(name);
  }
}

void NSView::unregisterDraggedTypes() { dragged_types_.clear(); }

void NSView::dealloc() {
  for (NSView* subview : subviews_) {
    // A subview retained elsewhere outlives this view, so its links back are cleared before the
    // release; otherwise they would dangle.
    subview->superview_ = nullptr;
    subview->setNextResponder(nullptr);
    subview->MoveToWindow(nullptr);
    subview->release();
  }
  subviews_.clear();
  for (NSTrackingArea* area : tracking_areas_) area->release();
  tracking_areas_.clear();
  NSRelease(layer_);
  layer_ = nullptr;
  NSResponder::dealloc();
}

bool NSView::enterFullScreenModeWithOptions(NSDictionary*) {
  // Just a flag changes: the options are ignored, the frame stays and the call succeeds.
  in_full_screen_mode_ = true;
  return true;
}

void NSView::exitFullScreenModeWithOptions(NSDictionary*) { in_full_screen_mode_ = false; }
