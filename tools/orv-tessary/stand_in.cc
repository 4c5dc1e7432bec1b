#include "stand_in.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>

namespace stand_in {
namespace {

std::map<std::string, CommandHandler>& Handlers() {
  static std::map<std::string, CommandHandler> handlers;
  return handlers;
}

std::mutex& OutputMutex() {
  static std::mutex mutex;
  return mutex;
}

// The first error of a transcript write, 0 while none failed; guarded by
// OutputMutex().
int transcript_error = 0;

}  // namespace

void Emit(const Json::Value& line) {
  Json::FastWriter writer;
  std::string text = writer.write(line);  // ends with a line feed
  std::lock_guard<std::mutex> lock(OutputMutex());
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if ((std::fflush(stdout) != 0 || !written) && transcript_error == 0)
    transcript_error = errno ? errno : EIO;
}

int TranscriptError() {
  std::lock_guard<std::mutex> lock(OutputMutex());
  return transcript_error;
}

void Emit(const std::string& key, const Json::Value& value) {
  Json::Value line(Json::objectValue);
  line[key] = value;
  Emit(line);
}

bool RegisterCommand(const std::string& verb, CommandHandler handler) {
  return Handlers().emplace(verb, std::move(handler)).second;
}

const CommandHandler* FindCommand(const std::string& verb) {
  auto found = Handlers().find(verb);
  return found == Handlers().end() ? nullptr : &found->second;
}

double Number(const Json::Value& command, const char* key, double fallback) {
  if (!command.isMember(key)) return fallback;
  const Json::Value& value = command[key];
  if (!value.isNumeric()) throw Malformed(std::string("\"") + key + "\" must be a number");
  return value.asDouble();
}

double NumberIn(const Json::Value& command, const char* key, double fallback, double low,
                double high) {
  const double number = Number(command, key, fallback);
  if (!(number >= low && number <= high)) {
    std::ostringstream message;
    message << '"' << key << "\" must be a number from " << low << " to " << high;
    throw Malformed(message.str());
  }
  return number;
}

bool Bool(const Json::Value& command, const char* key, bool fallback) {
  if (!command.isMember(key)) return fallback;
  const Json::Value& value = command[key];
  if (!value.isBool()) throw Malformed(std::string("\"") + key + "\" must be true or false");
  return value.asBool();
}

std::string Text(const Json::Value& command, const char* key, const std::string& fallback) {
  if (!command.isMember(key)) return fallback;
  const Json::Value& value = command[key];
  if (!value.isString()) throw Malformed(std::string("\"") + key + "\" must be a string");
  return value.asString();
}

const Json::Value& Required(const Json::Value& command, const char* key) {
  if (!command.isMember(key)) throw Malformed(std::string("missing \"") + key + "\"");
  return command[key];
}

}  // namespace stand_in
