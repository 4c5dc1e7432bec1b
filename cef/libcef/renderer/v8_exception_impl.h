// V8 exceptions and snapshots of stack traces. A stack trace is plain data;
// an exception keeps V8's message, and with it its context, and reads its
// texts only when asked for, so that a page's huge exception costs nothing
// unread. Both stay readable after the context is released.
#ifndef CEF_LIBCEF_RENDERER_V8_EXCEPTION_IMPL_H_
#define CEF_LIBCEF_RENDERER_V8_EXCEPTION_IMPL_H_

#include <v8.h>

#include "include/cef_v8.h"

namespace cef_internal {

// Needs a HandleScope. |message| may be empty (an exception without
// message gives empty texts and zero positions).
CefRefPtr<CefV8Exception> CreateV8Exception(v8::Local<v8::Context> context,
                                            v8::Local<v8::Message> message);

// Needs a HandleScope. An empty |trace| gives a trace without frames.
CefRefPtr<CefV8StackTrace> CreateV8StackTrace(v8::Isolate* isolate,
                                              v8::Local<v8::StackTrace> trace);

// Text of |value| as JavaScript's String() gives it; "" for an empty handle.
CefString V8ToCefString(v8::Isolate* isolate, v8::Local<v8::Value> value);

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_V8_EXCEPTION_IMPL_H_
