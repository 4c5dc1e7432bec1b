// The host's transcript: one JSON object per line on standard output, in the
// order things happen. Each line is flushed as it is written.
#ifndef TOOLS_ORV_HOST_TRANSCRIPT_H_
#define TOOLS_ORV_HOST_TRANSCRIPT_H_

#include <cstdio>
#include <string>

#include "include/cef_values.h"

namespace orv_host {

class Transcript {
 public:
  explicit Transcript(FILE* out) : out_(out) {}

  // {"msg":N,"browser":B,"args":[...]}: a process message from the renderer.
  void Message(const std::string& name, int browser, CefRefPtr<CefListValue> args);
  // {"query":R,"browser":B}: a cefQuery request.
  void Query(const std::string& request, int browser);
  // {"sent":N,"handled":H}: a message the host delivered, and the answer.
  void Sent(const std::string& name, bool handled);
  // {"eval":V}, V being |json| as JSON.stringify gave it (null when absent),
  // or {"eval":null,"exception":M}.
  void EvalValue(const std::string* json);
  void EvalException(const std::string& message);
  // {"console":T}
  void Console(const std::string& line);
  // {"log":T,"severity":S}
  void Log(const std::string& message, const std::string& severity);
  // {"exit":CODE}, with "signal":N added when a signal ended the renderer.
  void Exit(int code, int signal);

  // The errno of the first line that could not be written; 0 when every
  // one was.
  int error() const { return error_; }

 private:
  void Write(const std::string& line);

  FILE* out_;
  int error_ = 0;
};

}  // namespace orv_host

#endif  // TOOLS_ORV_HOST_TRANSCRIPT_H_
