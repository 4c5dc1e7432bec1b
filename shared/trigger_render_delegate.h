// The renderer delegate that ties the page bridge into every renderer: it
// creates the configuration store and registers the page script when WebKit
// starts, marks every V8 context with navigator.isSecureBrowser and asks the
// browser process for the configuration, and receives "SetORVConfiguration"
// and "AddLogAppender" from the browser process.
#ifndef SHARED_TRIGGER_RENDER_DELEGATE_H_
#define SHARED_TRIGGER_RENDER_DELEGATE_H_

#include "cefclient/renderer/client_app_renderer.h"

namespace custom_delegates {

// Adds one new TriggerRenderDelegate to |delegates|, whose reference is then
// the only one.
void CreateRenderDelegates(client::ClientAppRenderer::DelegateSet& delegates);

}  // namespace custom_delegates

#endif  // SHARED_TRIGGER_RENDER_DELEGATE_H_
