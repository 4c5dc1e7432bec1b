#include "transcript.h"

#include <cerrno>

#include <json/json.h>

#include "list_json.h"
#include "scenario_lines.h"

namespace orv_host {
namespace {

using scenario_lines::JsonParse;

std::string Quote(const std::string& text) {
  std::string out;
  AppendJsonString(text, &out);
  return out;
}

// Whether |text| is one whole JSON value, nested no deeper than readers of
// the transcript take (jsoncpp's default of 1000 levels, one of which is the
// line's own object); |*error| says what is wrong.
JsonParse CheckJson(const std::string& text, std::string* error) {
  Json::CharReaderBuilder builder;
  builder["failIfExtra"] = true;
  builder["stackLimit"] = builder.settings_["stackLimit"].asInt() - 1;
  Json::Value ignored;
  return scenario_lines::ParseJson(builder, text, &ignored, error);
}

}  // namespace

void Transcript::Message(const std::string& name, int browser, CefRefPtr<CefListValue> args) {
  std::string line =
      "{\"msg\":" + Quote(name) + ",\"browser\":" + std::to_string(browser) + ",\"args\":";
  AppendListJson(args, &line);
  Write(line + "}");
}

void Transcript::Query(const std::string& request, int browser) {
  Write("{\"query\":" + Quote(request) + ",\"browser\":" + std::to_string(browser) + "}");
}

void Transcript::Sent(const std::string& name, bool handled) {
  Write("{\"sent\":" + Quote(name) + ",\"handled\":" + (handled ? "true" : "false") + "}");
}

void Transcript::EvalValue(const std::string* json) {
  std::string value = "null";
  if (json) {
    // The page may have replaced JSON.stringify: what is not one line of
    // JSON is shown as a string rather than breaking the transcript.
    const bool one_line = json->find('\n') == std::string::npos;
    std::string error;
    const JsonParse parse = one_line ? CheckJson(*json, &error) : JsonParse::kInvalid;
    if (parse == JsonParse::kTooDeep)
      return EvalException("the result is JSON " + error + ", too deep for the transcript");
    value = parse == JsonParse::kParsed ? *json : Quote(*json);
  }
  Write("{\"eval\":" + value + "}");
}

void Transcript::EvalException(const std::string& message) {
  Write("{\"eval\":null,\"exception\":" + Quote(message) + "}");
}

void Transcript::Console(const std::string& line) { Write("{\"console\":" + Quote(line) + "}"); }

void Transcript::Log(const std::string& message, const std::string& severity) {
  Write("{\"log\":" + Quote(message) + ",\"severity\":" + Quote(severity) + "}");
}

void Transcript::Exit(int code, int signal) {
  std::string line = "{\"exit\":" + std::to_string(code);
  if (signal) line += ",\"signal\":" + std::to_string(signal);
  Write(line + "}");
}

void Transcript::Write(const std::string& line) {
  const bool written = std::fputs(line.c_str(), out_) >= 0 && std::fputc('\n', out_) != EOF;
  if ((std::fflush(out_) != 0 || !written) && error_ == 0) error_ = errno ? errno : EIO;
}

}  // namespace orv_host
