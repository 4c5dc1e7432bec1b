#include "libcef/renderer/v8_state.h"

#include <map>

namespace cef_internal {

namespace {

// Index 0 is reserved by V8's debugger; Chromium's own slots start at 1.
const int kStateIndex = 2;

v8::Isolate* g_isolate = nullptr;
ContextStatePtr g_pending;
// Owns the live states; the context's embedder slot holds the key.
std::map<ContextState*, ContextStatePtr>& States() {
  static auto* states = new std::map<ContextState*, ContextStatePtr>();
  return *states;
}

}  // namespace

v8::Isolate* V8Isolate() { return g_isolate; }
void SetV8Isolate(v8::Isolate* isolate) { g_isolate = isolate; }

ContextStatePtr StateForContext(v8::Local<v8::Context> context) {
  if (context.IsEmpty()) return nullptr;
  // Held as an External: reading a slot that was never set as an aligned
  // pointer would make V8 abort.
  if (context->GetNumberOfEmbedderDataFields() > kStateIndex) {
    v8::Local<v8::Value> slot = context->GetEmbedderData(kStateIndex);
    if (slot->IsExternal()) {
      auto it = States().find(static_cast<ContextState*>(slot.As<v8::External>()->Value()));
      if (it != States().end()) return it->second;
    }
  }
  if (g_pending && g_pending->context.IsEmpty()) {
    g_pending->context.Reset(g_isolate, context);
    return g_pending;
  }
  if (g_pending && g_pending->context.Get(g_isolate) == context) return g_pending;
  return nullptr;
}

ContextStatePtr CurrentState() {
  if (!g_isolate || !g_isolate->InContext()) return nullptr;
  return StateForContext(g_isolate->GetCurrentContext());
}

void AttachState(v8::Local<v8::Context> context, const ContextStatePtr& state) {
  state->context.Reset(g_isolate, context);
  context->SetEmbedderData(kStateIndex, v8::External::New(g_isolate, state.get()));
  States()[state.get()] = state;
}

void DetachState(const ContextStatePtr& state) {
  if (!state->context.IsEmpty()) {
    v8::HandleScope scope(g_isolate);
    state->context.Get(g_isolate)->SetEmbedderData(kStateIndex, v8::Undefined(g_isolate));
  }
  state->valid = false;
  state->context.Reset();
  state->browser = nullptr;
  state->frame = nullptr;
  States().erase(state.get());
}

void SetPendingState(const ContextStatePtr& state) { g_pending = state; }

v8::Local<v8::Context> ContextOf(const ContextState& state) {
  if (!state.valid || state.context.IsEmpty()) return v8::Local<v8::Context>();
  return state.context.Get(g_isolate);
}

}  // namespace cef_internal
