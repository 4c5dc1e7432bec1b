// NSURL's pasteboard support (an AppKit category on a Foundation class).
#include "AppKit/NSPasteboard.h"
#include "Foundation/NSURL.h"

void NSURL::writeToPasteboard(NSPasteboard* pasteboard) const {
  if (pasteboard) pasteboard->setURL(this, NSStr(NSURLPboardType));
}

NSURL* NSURL::URLFromPasteboard(NSPasteboard* pasteboard) {
  if (!pasteboard) return nullptr;
  const NSPasteboard::Item item = pasteboard->itemForType(NSStr(NSURLPboardType));
  // Any other kind of item gives null, so the cast below is reached just for a URL.
  if (item.kind != NSPasteboard::Item::kURL) return nullptr;
  // The extra retain, balanced by the pool, lets the URL outlive a later change of the pasteboard.
  return NSAutorelease(NSRetain(static_cast<NSURL*>(item.value)));
}
