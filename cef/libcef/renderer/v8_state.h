// Per-process V8 state shared by the V8 implementation files: the isolate,
// and what the layer knows about each context it created.
#ifndef CEF_LIBCEF_RENDERER_V8_STATE_H_
#define CEF_LIBCEF_RENDERER_V8_STATE_H_

#include <memory>

#include <v8.h>

#include "include/cef_browser.h"
#include "include/cef_frame.h"

namespace cef_internal {

// One context made by V8CreateContext. Values made in the context share it;
// released, it stays as a tombstone so they can tell they are dead.
struct ContextState {
  bool valid = true;
  v8::Global<v8::Context> context;
  CefRefPtr<CefBrowser> browser;
  CefRefPtr<CefFrame> frame;
  int enter_count = 0;  // Enter calls not yet matched by Exit
};

using ContextStatePtr = std::shared_ptr<ContextState>;

// The process's isolate; null before V8Initialize.
v8::Isolate* V8Isolate();
void SetV8Isolate(v8::Isolate* isolate);

// The state of |context|, or null for a context this layer did not make or
// has released. While a context is being created (its extensions run
// before V8CreateContext returns) it is found through the pending state.
ContextStatePtr StateForContext(v8::Local<v8::Context> context);
// The state of the isolate's current context; null when none.
ContextStatePtr CurrentState();

// Links |state| and |context| both ways.
void AttachState(v8::Local<v8::Context> context, const ContextStatePtr& state);
// Unlinks and invalidates |state|; its context can no longer reach it.
void DetachState(const ContextStatePtr& state);
// Makes |state| the one found for a context not yet attached (null to end).
void SetPendingState(const ContextStatePtr& state);

// A local handle to the state's context; empty when released.
v8::Local<v8::Context> ContextOf(const ContextState& state);

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_V8_STATE_H_
