// The V8 engine of a renderer process: start-up, contexts, running scripts,
// and where console lines and uncaught exceptions go. Everything runs on the
// thread that called V8Initialize.
#ifndef CEF_LIBCEF_RENDERER_V8_RUNTIME_H_
#define CEF_LIBCEF_RENDERER_V8_RUNTIME_H_

#include <functional>
#include <string>

#include "include/cef_v8.h"

namespace cef_internal {

// Starts V8 (ICU, platform, one isolate entered on the calling thread) once
// per process. Idempotent.
void V8Initialize(const char* argv0);

// Creates a context that holds every extension registered so far, with
// `window` (the global itself), `navigator` (an ordinary object) and
// `console` (log/info/warn/error/debug, each call's arguments joined by
// spaces, passed to the console sink) set on its global object. |browser|
// and |frame| may be null (a context without browser). Returns the new
// context, not entered; null before V8Initialize.
CefRefPtr<CefV8Context> V8CreateContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);

// Disposes the context; afterwards IsValid() is false for it and for its
// values.
void V8ReleaseContext(CefRefPtr<CefV8Context> context);

// Compiles and runs |code| in |context| (entering it), as a page script with
// that URL and start line. An uncaught exception is reported to the
// exception sink and false is returned; false also for an invalid context.
bool V8ExecuteScript(CefRefPtr<CefV8Context> context, const std::string& code,
                     const std::string& script_url, int start_line);

// Runs pending platform tasks and microtasks (call after each script run).
void V8PumpMessages();

// Where console lines and uncaught exceptions go. An empty function drops
// them.
void SetConsoleSink(std::function<void(const std::string& line)> sink);
void SetUncaughtExceptionSink(std::function<void(CefRefPtr<CefV8Context>, CefRefPtr<CefV8Exception>,
                                                 CefRefPtr<CefV8StackTrace>)>
                                  sink);

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_V8_RUNTIME_H_
