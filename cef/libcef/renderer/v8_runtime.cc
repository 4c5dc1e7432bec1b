#include "libcef/renderer/v8_runtime.h"

#include <libplatform/libplatform.h>
#include <v8.h>

#include <utility>
#include <vector>

#include "include/base/cef_logging.h"
#include "libcef/renderer/v8_callbacks.h"
#include "libcef/renderer/v8_context_impl.h"
#include "libcef/renderer/v8_exception_impl.h"
#include "libcef/renderer/v8_extension.h"
#include "libcef/renderer/v8_state.h"

namespace cef_internal {

namespace {

// Frames kept in the stack trace of an uncaught exception.
const int kUncaughtStackFrames = 10;

// Both live until the process ends: V8 is never torn down, since values
// held by the program may outlive any point where that would be safe.
v8::Platform* g_platform = nullptr;

std::function<void(const std::string&)>& ConsoleSink() {
  static auto* sink = new std::function<void(const std::string&)>();
  return *sink;
}

using ExceptionSink = std::function<void(CefRefPtr<CefV8Context>, CefRefPtr<CefV8Exception>,
                                         CefRefPtr<CefV8StackTrace>)>;
ExceptionSink& UncaughtExceptionSink() {
  static auto* sink = new ExceptionSink();
  return *sink;
}

// console.log and its siblings: the arguments' texts joined by spaces.
void ConsoleCallback(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  std::string line;
  for (int i = 0; i < info.Length(); ++i) {
    if (i > 0) line += ' ';
    line += V8ToCefString(isolate, info[i]).ToString();
  }
  if (ConsoleSink()) ConsoleSink()(line);
}

// `window` is the global object itself, as the page sees it (the proxy).
void WindowGetter(v8::Local<v8::String>, const v8::PropertyCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(info.GetIsolate()->GetCurrentContext()->Global());
}

// Page globals given by template, so that they exist already while the
// extensions run during context creation.
v8::Local<v8::ObjectTemplate> GlobalTemplate(v8::Isolate* isolate) {
  v8::Local<v8::ObjectTemplate> global = v8::ObjectTemplate::New(isolate);
  global->Set(isolate, "navigator", v8::ObjectTemplate::New(isolate));
  global->SetAccessor(ToV8String(isolate, "window"), WindowGetter, nullptr, v8::Local<v8::Value>(),
                      v8::DEFAULT,
                      static_cast<v8::PropertyAttribute>(v8::ReadOnly | v8::DontDelete));
  return global;
}

// V8 installs a console of its own (silent without a debugger) over any
// template's, so ours replaces it once the context exists.
void InstallConsole(v8::Isolate* isolate, v8::Local<v8::Context> context) {
  v8::Context::Scope context_scope(context);
  v8::Local<v8::Object> console = v8::Object::New(isolate);
  for (const char* method : {"log", "info", "warn", "error", "debug"}) {
    v8::Local<v8::Function> function;
    if (v8::Function::New(context, ConsoleCallback).ToLocal(&function))
      console->Set(context, ToV8String(isolate, method), function).Check();
  }
  context->Global()->Set(context, ToV8String(isolate, "console"), console).Check();
}

// Every context shares one security token: the frames of a page may reach
// each other's globals, as same-origin frames do.
v8::Local<v8::Value> SecurityToken(v8::Isolate* isolate) {
  // A symbol belongs to no context, so it keeps none alive.
  static auto* token = new v8::Global<v8::Value>(isolate, v8::Symbol::New(isolate));
  return token->Get(isolate);
}

// A context running the extensions |names|; empty when one fails to run.
v8::Local<v8::Context> NewContext(v8::Isolate* isolate, const ContextStatePtr& state,
                                  std::vector<const char*> names) {
  v8::ExtensionConfiguration extensions(static_cast<int>(names.size()), names.data());
  // Native calls made while the extensions run find the state this way.
  state->context.Reset();
  SetPendingState(state);
  v8::Local<v8::Context> context = v8::Context::New(isolate, &extensions, GlobalTemplate(isolate));
  SetPendingState(nullptr);
  return context;
}

}  // namespace

void V8Initialize(const char* argv0) {
  if (V8Isolate()) return;
  v8::V8::InitializeICUDefaultLocation(argv0 ? argv0 : "");
  g_platform = v8::platform::NewDefaultPlatform().release();
  v8::V8::InitializePlatform(g_platform);
  v8::V8::Initialize();

  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = v8::ArrayBuffer::Allocator::NewDefaultAllocator();
  v8::Isolate* isolate = v8::Isolate::New(params);
  isolate->Enter();
  isolate->SetCaptureStackTraceForUncaughtExceptions(true, kUncaughtStackFrames);
  SetV8Isolate(isolate);
}

CefRefPtr<CefV8Context> V8CreateContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  v8::Isolate* isolate = V8Isolate();
  if (!isolate) return nullptr;
  v8::HandleScope scope(isolate);

  auto state = std::make_shared<ContextState>();
  state->browser = browser;
  state->frame = frame;

  v8::Local<v8::Context> context = NewContext(isolate, state, RegisteredExtensionNames());
  if (context.IsEmpty()) {
    // V8 makes no context at all when one extension fails to run. Find the
    // failing ones alone, leave them out, and make the context without them.
    for (const char* name : RegisteredExtensionNames()) {
      if (NewContext(isolate, state, {name}).IsEmpty()) {
        LOG(ERROR) << "JavaScript extension " << name << " failed to run and is left out";
        DisableExtension(name);
      }
    }
    context = NewContext(isolate, state, RegisteredExtensionNames());
    if (context.IsEmpty()) return nullptr;
  }
  AttachState(context, state);
  context->SetSecurityToken(SecurityToken(isolate));
  InstallConsole(isolate, context);
  return new CefV8ContextImpl(state);
}

void V8ReleaseContext(CefRefPtr<CefV8Context> context) {
  v8::Isolate* isolate = V8Isolate();
  ContextStatePtr state = CefV8ContextImpl::StateOf(context);
  if (!isolate || !state || !state->valid) return;
  {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Context> local = ContextOf(*state);
    // V8 exits only the innermost entered context; one entered below
    // another stays on V8's stack.
    while (state->enter_count > 0 && isolate->InContext() &&
           isolate->GetEnteredOrMicrotaskContext() == local) {
      local->Exit();
      --state->enter_count;
    }
  }
  DetachState(state);
  isolate->ContextDisposedNotification();
}

bool V8ExecuteScript(CefRefPtr<CefV8Context> context, const std::string& code,
                     const std::string& script_url, int start_line) {
  v8::Isolate* isolate = V8Isolate();
  ContextStatePtr state = CefV8ContextImpl::StateOf(context);
  if (!isolate || !state || !state->valid) return false;
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> local = ContextOf(*state);
  v8::Context::Scope context_scope(local);

  // Lines count from 1; V8's offset counts from 0.
  v8::ScriptOrigin origin(isolate, ToV8String(isolate, script_url),
                          start_line > 1 ? start_line - 1 : 0);
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::Script> script;
  v8::Local<v8::Value> result;
  if (v8::Script::Compile(local, ToV8String(isolate, code), &origin).ToLocal(&script) &&
      script->Run(local).ToLocal(&result)) {
    return true;
  }
  if (try_catch.HasCaught() && UncaughtExceptionSink()) {
    v8::Local<v8::Message> message = try_catch.Message();
    UncaughtExceptionSink()(
        context, CreateV8Exception(local, message),
        CreateV8StackTrace(
            isolate, message.IsEmpty() ? v8::Local<v8::StackTrace>() : message->GetStackTrace()));
  }
  return false;
}

void V8PumpMessages() {
  v8::Isolate* isolate = V8Isolate();
  if (!isolate) return;
  while (v8::platform::PumpMessageLoop(g_platform, isolate)) {
  }
  isolate->PerformMicrotaskCheckpoint();
}

void SetConsoleSink(std::function<void(const std::string& line)> sink) {
  ConsoleSink() = std::move(sink);
}

void SetUncaughtExceptionSink(ExceptionSink sink) { UncaughtExceptionSink() = std::move(sink); }

}  // namespace cef_internal
