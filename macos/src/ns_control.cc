/*
 * Performs an action on the target with this control as sender.
 */
#include "AppKit/NSControl.h"

bool NSControl::sendAction(const SEL& action, NSObject* target) {
  return action.perform(target, this);
}
