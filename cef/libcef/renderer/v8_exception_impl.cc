/*
 * Turns V8 messages and stack traces into objects that can be read after the V8 call that produced
 * them has returned. Exceptions copy their positions at once but hold persistent handles for the
 * texts, while stack frames copy everything on construction and need V8 no more. Both rely on
 * V8ToCefString for text, which needs a current context for values that aren't strings.
 */
#include "libcef/renderer/v8_exception_impl.h"

#include <utility>
#include <vector>

#include "libcef/renderer/v8_state.h"

namespace cef_internal {

namespace {

// The numbers are taken at once; the texts are read from V8 only when asked
// for: a page can throw a string of hundreds of megabytes, or write such a
// line, and most exceptions are never read.
class V8ExceptionImpl : public CefV8Exception {
 public:
  V8ExceptionImpl(v8::Local<v8::Context> context, v8::Local<v8::Message> message) {
    // Leaves both handles empty and the numbers at 0; Text checks for this and returns an empty
    // string.
    if (message.IsEmpty()) return;
    v8::Isolate* isolate = context->GetIsolate();
    context_.Reset(isolate, context);
    message_.Reset(isolate, message);
    // V8 may fail to give a line or column, and then 0 stands for it. The start and end positions
    // are plain integers and need no fallback.
    line_number_ = message->GetLineNumber(context).FromMaybe(0);
    start_position_ = message->GetStartPosition();
    end_position_ = message->GetEndPosition();
    start_column_ = message->GetStartColumn(context).FromMaybe(0);
    end_column_ = message->GetEndColumn(context).FromMaybe(0);
  }

  // CefV8Exception methods.
  CefString GetMessage() override {
    return Text([](v8::Isolate* isolate, v8::Local<v8::Context>, v8::Local<v8::Message> message) {
      return V8ToCefString(isolate, message->Get());
    });
  }
  CefString GetSourceLine() override {
    return Text(
        [](v8::Isolate* isolate, v8::Local<v8::Context> context, v8::Local<v8::Message> message) {
          v8::Local<v8::String> line;
          // V8 may have no source line to give; the result is then empty text, not an error.
          return message->GetSourceLine(context).ToLocal(&line) ? V8ToCefString(isolate, line)
                                                                : CefString();
        });
  }
  CefString GetScriptResourceName() override {
    return Text([](v8::Isolate* isolate, v8::Local<v8::Context>, v8::Local<v8::Message> message) {
      return V8ToCefString(isolate, message->GetScriptResourceName());
    });
  }
  int GetLineNumber() override { return line_number_; }
  int GetStartPosition() override { return start_position_; }
  int GetEndPosition() override { return end_position_; }
  int GetStartColumn() override { return start_column_; }
  int GetEndColumn() override { return end_column_; }

 private:
  // |read(isolate, context, message)| inside the exception's context; empty
  // for an exception without message.
  template <typename Read>
  CefString Text(Read read) {
    v8::Isolate* isolate = V8Isolate();
    // Tested before any handle is opened, since an exception without message has no context to
    // enter either.
    if (!isolate || message_.IsEmpty()) return CefString();
    v8::HandleScope scope(isolate);
    v8::Local<v8::Context> context = context_.Get(isolate);
    // A getter may be called when no context is entered. Without this scope V8ToCefString would
    // find no current context and return "" for a resource name that isn't a string.
    v8::Context::Scope context_scope(context);
    return read(isolate, context, message_.Get(isolate));
  }

  // The message and its context, kept (not copied) until a text is asked for.
  v8::Global<v8::Context> context_;
  // A strong handle: the message stays in the V8 heap until the last reference to this exception
  // goes, so holding exceptions for long also holds their contexts.
  v8::Global<v8::Message> message_;
  int line_number_ = 0;
  int start_position_ = 0;
  int end_position_ = 0;
  int start_column_ = 0;
  int end_column_ = 0;

  IMPLEMENT_REFCOUNTING(V8ExceptionImpl);
};

// One frame, copied while the V8 handle is still alive. A name V8 doesn't have arrives as an empty
// handle and becomes empty text, as for an anonymous function or a script without name.
class V8StackFrameImpl : public CefV8StackFrame {
 public:
  V8StackFrameImpl(v8::Isolate* isolate, v8::Local<v8::StackFrame> frame)
      : script_name_(V8ToCefString(isolate, frame->GetScriptName())),
        script_name_or_url_(V8ToCefString(isolate, frame->GetScriptNameOrSourceURL())),
        function_name_(V8ToCefString(isolate, frame->GetFunctionName())),
        line_number_(frame->GetLineNumber()),
        column_(frame->GetColumn()),
        is_eval_(frame->IsEval()),
        is_constructor_(frame->IsConstructor()) {}

  // CefV8StackFrame methods.
  bool IsValid() override { return true; }
  CefString GetScriptName() override { return script_name_; }
  CefString GetScriptNameOrSourceURL() override { return script_name_or_url_; }
  CefString GetFunctionName() override { return function_name_; }
  int GetLineNumber() override { return line_number_; }
  int GetColumn() override { return column_; }
  bool IsEval() override { return is_eval_; }
  bool IsConstructor() override { return is_constructor_; }

 private:
  const CefString script_name_;
  const CefString script_name_or_url_;
  const CefString function_name_;
  const int line_number_;
  const int column_;
  const bool is_eval_;
  const bool is_constructor_;

  IMPLEMENT_REFCOUNTING(V8StackFrameImpl);
};

// An immutable list of frames in V8's order, innermost call first. Frames are reference counted,
// so one taken from here may outlive the trace.
class V8StackTraceImpl : public CefV8StackTrace {
 public:
  explicit V8StackTraceImpl(std::vector<CefRefPtr<CefV8StackFrame>> frames)
      : frames_(std::move(frames)) {}

  // CefV8StackTrace methods.
  bool IsValid() override { return true; }
  int GetFrameCount() override { return static_cast<int>(frames_.size()); }
  CefRefPtr<CefV8StackFrame> GetFrame(int index) override {
    // Valid indexes run from 0 to count - 1: with 3 frames, 2 gives the last one and both 3 and -1
    // give null. A trace without frames gives null for every index.
    if (index < 0 || index >= GetFrameCount()) return nullptr;
    return frames_[index];
  }

 private:
  const std::vector<CefRefPtr<CefV8StackFrame>> frames_;

  IMPLEMENT_REFCOUNTING(V8StackTraceImpl);
};

}  // namespace

CefRefPtr<CefV8Exception> CreateV8Exception(v8::Local<v8::Context> context,
                                            v8::Local<v8::Message> message) {
  return new V8ExceptionImpl(context, message);
}

CefRefPtr<CefV8StackTrace> CreateV8StackTrace(v8::Isolate* isolate,
                                              v8::Local<v8::StackTrace> trace) {
  std::vector<CefRefPtr<CefV8StackFrame>> frames;
  if (!trace.IsEmpty()) {
    // Each frame copies its texts here, so nothing in the result depends on |trace| or on the
    // caller's HandleScope afterwards.
    for (int i = 0; i < trace->GetFrameCount(); ++i)
      frames.push_back(new V8StackFrameImpl(isolate, trace->GetFrame(isolate, i)));
  }
  return new V8StackTraceImpl(std::move(frames));
}

// Strings are copied as they are, without running script or needing a context. Anything else is
// converted in the current context, which can call an object's own toString and so run page code.
CefString V8ToCefString(v8::Isolate* isolate, v8::Local<v8::Value> value) {
  if (value.IsEmpty()) return CefString();
  // Frees the temporary handles on return, so callers that convert many values in a loop don't
  // pile them up in their own scope.
  v8::HandleScope scope(isolate);
  v8::Local<v8::String> text;
  if (value->IsString()) {
    text = value.As<v8::String>();
  } else {
    // String() of a Symbol throws; ToDetailString never does.
    v8::TryCatch try_catch(isolate);
    // Both conversions need a context; without one, both conditions below hold and the result is
    // "".
    v8::Local<v8::Context> context = isolate->GetCurrentContext();
    if (context.IsEmpty() || !value->ToString(context).ToLocal(&text)) {
      // Reached when the first conversion threw. Symbol('x') fails ToString and comes out here as
      // "Symbol(x)"; an object whose toString throws also gets V8's description. The TryCatch
      // above swallows the exception, so the caller's script doesn't see it.
      if (context.IsEmpty() || !value->ToDetailString(context).ToLocal(&text)) return CefString();
    }
  }
  // Length counts UTF-16 units, not characters: a character outside the basic plane takes 2. The
  // buffer has exactly that many, so Write is told to add no terminator. For an empty string, the
  // size is 0 and nothing is written.
  std::u16string utf16(text->Length(), u'\0');
  text->Write(isolate, reinterpret_cast<uint16_t*>(&utf16[0]), 0, static_cast<int>(utf16.size()),
              v8::String::NO_NULL_TERMINATION);
  return CefString(utf16);
}

}  // namespace cef_internal
