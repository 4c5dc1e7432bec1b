/*
 * Holds the process-wide table of commands, the one writer of transcript lines, and the readers
 * that check a command's fields. Registration fills the table during static initialisation, and
 * FindCommand reads it later without a lock. Both Emit overloads end in one locked write to
 * standard output, whose first failure is kept for TranscriptError. The readers and
 * RequireKnownKeys report bad input by throwing Malformed, so a handler can use what Number, Bool
 * or Text returns without testing its type again.
 */
#include "stand_in.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>

namespace stand_in {
namespace {

// Made on first use: registrations run in the static initialisers of other source files, in no
// fixed order relative to this one, so a namespace-scope map might not exist yet.
std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

std::mutex& OutputMutex() {
  static std::mutex mutex;
  return mutex;
}

// The first error of a transcript write, 0 while none failed; guarded by
// OutputMutex().
int transcript_error = 0;

// True when every number in |value| is finite: JSON has no infinity, for
// which the writer would put 1e+9999.
bool AllFinite(const Json::Value& value) {
  if (value.type() == Json::realValue) return std::isfinite(value.asDouble());
  // Strings, booleans, null and integers cannot be infinite. An empty array or object passes too,
  // as the loop finds no member to refuse.
  if (!value.isArray() && !value.isObject()) return true;
  for (const Json::Value& member : value) {
    if (!AllFinite(member)) return false;
  }
  return true;
}

}  // namespace

void Emit(const Json::Value& line) {
  // Only a command's values (a rotation, a point) can run out of range, and
  // commands run on the main thread, where Malformed ends the run.
  if (!AllFinite(line)) throw Malformed("a number out of range for the transcript");
  Json::FastWriter writer;
  std::string text = writer.write(line);  // ends with a line feed
  // Taken only once the text is complete: the check and the formatting touch no shared state, so
  // other threads wait for the write alone.
  std::lock_guard<std::mutex> lock(OutputMutex());
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush comes first in the condition so that it runs even after a short write. EIO stands in
  // when errno is 0, because a stored 0 would read as no failure.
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

bool RegisterCommand(const std::string& verb, scenario_lines::Keys keys, CommandHandler handler) {
  // emplace keeps an existing entry, so a second registration of a verb leaves the first handler
  // in place and returns false.
  return Commands().emplace(verb, Command{std::move(keys), std::move(handler)}).second;
}

const Command* FindCommand(const std::string& verb) {
  auto found = Commands().find(verb);
  return found == Commands().end() ? nullptr : &found->second;
}

void RequireKnownKeys(const Json::Value& object, const scenario_lines::Keys& keys,
                      const std::string& what) {
  const std::string unknown = scenario_lines::UnknownKey(object, keys);
  if (!unknown.empty()) throw Malformed("unknown key \"" + unknown + "\" in " + what);
}

double Number(const Json::Value& command, const char* key, double fallback) {
  // The fallback serves an absent key only; a key present with the value null fails the type test
  // below and throws.
  if (!command.isMember(key)) return fallback;
  const Json::Value& value = command[key];
  if (!value.isNumeric()) throw Malformed(std::string("\"") + key + "\" must be a number");
  return value.asDouble();
}

double NumberIn(const Json::Value& command, const char* key, double fallback, double low,
                double high) {
  const double number = Number(command, key, fallback);
  // Written as a negation so that NaN, which fails both comparisons, is refused too. Both ends are
  // allowed: from 0 to 86400, 86400 passes and 86400.5 throws.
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

// Tests presence, not type, so null passes here and is left to the reader that follows. The result
// refers into the command and must not outlive it.
const Json::Value& Required(const Json::Value& command, const char* key) {
  if (!command.isMember(key)) throw Malformed(std::string("missing \"") + key + "\"");
  return command[key];
}

}  // namespace stand_in
