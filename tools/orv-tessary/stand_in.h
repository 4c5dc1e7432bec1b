// The browser application's stand-in `ORVTessary`: it plays the browser
// application and AppKit for the browser-process classes, from a scenario of
// one JSON command per line, and writes what happens as a transcript of one
// JSON object per line on standard output.
//
// Commands live in files of their own, each registering its verbs with
// ORV_STAND_IN_COMMAND; they run on the main thread, one after another.
#ifndef TOOLS_ORV_TESSARY_STAND_IN_H_
#define TOOLS_ORV_TESSARY_STAND_IN_H_

#include <json/json.h>

#include "scenario_lines.h"
#include "shared/update_keys.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace stand_in {

// Writes one transcript line. Thread-safe; each line is flushed at once.
// Throws Malformed, writing nothing, for a line with a number that is not
// finite (JSON cannot hold it).
void Emit(const Json::Value& line);
// {KEY: VALUE} as one line.
void Emit(const std::string& key, const Json::Value& value);
// The errno of the first transcript line that could not be written; 0 when
// every one was.
int TranscriptError();

// A scenario line that cannot be carried out as written: the stand-in says
// so with its line number on stderr and ends with status 2.
class Malformed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs one command; throws Malformed for a bad command.
using CommandHandler = std::function<void(const Json::Value& command)>;

// What a command knows: the keys its line may have (scenario_lines::Keys:
// nested ones after a dot), checked before any line runs, and its handler.
struct Command {
  scenario_lines::Keys keys;
  CommandHandler handler;
};

// Makes `verb` ("do" value) run `handler`, on lines of `keys` only. Called
// during static initialisation by ORV_STAND_IN_COMMAND.
bool RegisterCommand(const std::string& verb, scenario_lines::Keys keys, CommandHandler handler);

// ORV_STAND_IN_COMMAND("verb", ORV_KEYS("a", "b.c"), handler)
#define ORV_KEYS(...) \
  ::scenario_lines::Keys { __VA_ARGS__ }
#define ORV_STAND_IN_CONCAT2(a, b) a##b
#define ORV_STAND_IN_CONCAT(a, b) ORV_STAND_IN_CONCAT2(a, b)
#define ORV_STAND_IN_COMMAND(verb, keys, handler)                \
  static const bool ORV_STAND_IN_CONCAT(registered_, __LINE__) = \
      ::stand_in::RegisterCommand(verb, keys, handler)

// Readers of command fields that throw Malformed when a present field has
// the wrong type. Points are [x, y], rectangles [x, y, width, height],
// colours [r, g, b, a].
double Number(const Json::Value& command, const char* key, double fallback);
// The same, and Malformed unless the number lies in [low, high] (a time, say,
// that a clock or a long would not hold).
double NumberIn(const Json::Value& command, const char* key, double fallback, double low,
                double high);
bool Bool(const Json::Value& command, const char* key, bool fallback);
std::string Text(const Json::Value& command, const char* key, const std::string& fallback);
// Throws Malformed when absent.
const Json::Value& Required(const Json::Value& command, const char* key);

// The public key the updater is given: the build's, unless the command line
// named another (--publisher-key FILE).
const orv::PublisherKey& PublisherKey();
void SetPublisherKey(const orv::PublisherKey& key);

// The command registered for `verb`, or null.
const Command* FindCommand(const std::string& verb);

// Throws Malformed when `object` has a key that `keys` does not name (an
// object of a command's line checked when it is read, an event given as an
// argument, say).
void RequireKnownKeys(const Json::Value& object, const scenario_lines::Keys& keys,
                      const std::string& what);

}  // namespace stand_in

#endif  // TOOLS_ORV_TESSARY_STAND_IN_H_
