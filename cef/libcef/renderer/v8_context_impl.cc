/*
 * Implements CefV8Context and the static lookups that start from V8's own state. Each object holds
 * just a shared ContextState, so validity, browser, frame and enter count are common to all views
 * of one context. Methods that call into V8 check validity first and open a HandleScope before
 * they take a local handle from the state. The static functions go the other way, from the context
 * V8 is in to its state and a new view.
 */
#include "libcef/renderer/v8_context_impl.h"

#include <utility>

#include "libcef/renderer/v8_callbacks.h"
#include "libcef/renderer/v8_exception_impl.h"
#include "libcef/renderer/v8_value_impl.h"

namespace cef_internal {

namespace {

// Null when no state is attached to |context|. Each call makes a new view, so compare results with
// IsSame, not by pointer.
CefRefPtr<CefV8Context> ContextFor(v8::Local<v8::Context> context) {
  ContextStatePtr state = StateForContext(context);
  if (!state) return nullptr;
  return new CefV8ContextImpl(state);
}

}  // namespace

CefV8ContextImpl::CefV8ContextImpl(ContextStatePtr state) : state_(std::move(state)) {}

ContextStatePtr CefV8ContextImpl::StateOf(const CefRefPtr<CefV8Context>& context) {
  // The cast gives null for a null pointer and also for an object of another class.
  auto* impl = dynamic_cast<CefV8ContextImpl*>(context.get());
  return impl ? impl->state_ : nullptr;
}

bool CefV8ContextImpl::IsValid() { return state_->valid; }

CefRefPtr<CefBrowser> CefV8ContextImpl::GetBrowser() { return state_->browser; }
CefRefPtr<CefFrame> CefV8ContextImpl::GetFrame() { return state_->frame; }

CefRefPtr<CefV8Value> CefV8ContextImpl::GetGlobal() {
  v8::Isolate* isolate = V8Isolate();
  if (!IsValid()) return nullptr;
  v8::HandleScope scope(isolate);
  return CefV8ValueImpl::Wrap(isolate, ContextOf(*state_)->Global(), state_);
}

bool CefV8ContextImpl::Enter() {
  if (!IsValid()) return false;
  v8::HandleScope scope(V8Isolate());
  ContextOf(*state_)->Enter();
  // V8ReleaseContext reads this count to leave entries that are still open.
  ++state_->enter_count;
  return true;
}

bool CefV8ContextImpl::Exit() {
  // The count is in the shared state, so an Enter through one view can be matched by an Exit
  // through another. After a single Enter, the first Exit lowers 1 to 0 and a second returns false
  // without calling V8.
  if (!IsValid() || state_->enter_count <= 0) return false;
  v8::HandleScope scope(V8Isolate());
  ContextOf(*state_)->Exit();
  --state_->enter_count;
  return true;
}

bool CefV8ContextImpl::IsSame(CefRefPtr<CefV8Context> that) { return StateOf(that) == state_; }

bool CefV8ContextImpl::Eval(const CefString& code, CefRefPtr<CefV8Value>& retval,
                            CefRefPtr<CefV8Exception>& exception) {
  // Cleared before the validity check, so an invalid context gives false with both results null.
  retval = nullptr;
  exception = nullptr;
  if (!IsValid()) return false;
  v8::Isolate* isolate = V8Isolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = ContextOf(*state_);
  v8::Context::Scope context_scope(context);

  // Compiled directly rather than through the page's `eval`, which page
  // script may have replaced.
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::Script> script;
  v8::Local<v8::Value> result;
  if (v8::Script::Compile(context, ToV8String(isolate, code)).ToLocal(&script) &&
      script->Run(context).ToLocal(&result)) {
    retval = CefV8ValueImpl::Wrap(isolate, result, state_);
    return true;
  }
  // Syntax errors and exceptions thrown while running both end here. The TryCatch holds them, so
  // they don't reach any script that is calling this code.
  exception = CreateV8Exception(context, try_catch.Message());
  return false;
}

}  // namespace cef_internal

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  v8::Isolate* isolate = cef_internal::V8Isolate();
  if (!isolate || !isolate->InContext()) return nullptr;
  v8::HandleScope scope(isolate);
  return cef_internal::ContextFor(isolate->GetCurrentContext());
}

CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() {
  v8::Isolate* isolate = cef_internal::V8Isolate();
  if (!isolate || !isolate->InContext()) return nullptr;
  v8::HandleScope scope(isolate);
  // Differs from the current context during a call across contexts: when code entered in A calls a
  // function made in B, B is current and A is entered.
  return cef_internal::ContextFor(isolate->GetEnteredOrMicrotaskContext());
}

bool CefV8Context::InContext() {
  v8::Isolate* isolate = cef_internal::V8Isolate();
  return isolate && isolate->InContext();
}

CefRefPtr<CefV8StackTrace> CefV8StackTrace::GetCurrent(int frame_limit) {
  v8::Isolate* isolate = cef_internal::V8Isolate();
  if (!isolate || !isolate->InContext()) return nullptr;
  v8::HandleScope scope(isolate);
  // A negative limit is passed on as 0, so -1 never reaches V8.
  return cef_internal::CreateV8StackTrace(
      isolate, v8::StackTrace::CurrentStackTrace(isolate, frame_limit > 0 ? frame_limit : 0,
                                                 v8::StackTrace::kDetailed));
}
