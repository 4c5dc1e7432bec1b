// The renderer's message-router delegate: page script in every frame gets
// cefQuery/cefQueryCancel, and the browser process hears when keyboard focus
// moves between editable and non-editable nodes.
#ifndef CEFCLIENT_RENDERER_CLIENT_RENDERER_H_
#define CEFCLIENT_RENDERER_CLIENT_RENDERER_H_

#include "cefclient/renderer/client_app_renderer.h"

namespace client {
namespace renderer {

// Adds one new ClientRenderDelegate to |delegates|, whose reference is then
// the only one.
void CreateDelegates(ClientAppRenderer::DelegateSet& delegates);

}  // namespace renderer
}  // namespace client

#endif  // CEFCLIENT_RENDERER_CLIENT_RENDERER_H_
