/*
 * Gives each event method a default that hands the event to the next responder, so it climbs the
 * chain until some class overrides the method; where no next responder is set, the event is
 * dropped.
 */
#include "AppKit/NSResponder.h"

#define NS_RESPONDER_FORWARD(method)                     \
  void NSResponder::method(NSEvent* event) {             \
    if (next_responder_) next_responder_->method(event); \
  }

NS_RESPONDER_FORWARD(mouseDown)
NS_RESPONDER_FORWARD(mouseUp)
NS_RESPONDER_FORWARD(rightMouseDown)
NS_RESPONDER_FORWARD(rightMouseUp)
NS_RESPONDER_FORWARD(otherMouseDown)
NS_RESPONDER_FORWARD(otherMouseUp)
NS_RESPONDER_FORWARD(mouseMoved)
NS_RESPONDER_FORWARD(mouseDragged)
NS_RESPONDER_FORWARD(rightMouseDragged)
NS_RESPONDER_FORWARD(otherMouseDragged)
NS_RESPONDER_FORWARD(mouseEntered)
NS_RESPONDER_FORWARD(mouseExited)
NS_RESPONDER_FORWARD(keyDown)
NS_RESPONDER_FORWARD(keyUp)
NS_RESPONDER_FORWARD(flagsChanged)
NS_RESPONDER_FORWARD(scrollWheel)
