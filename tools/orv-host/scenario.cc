/*
 * Turns scenario text into a list of commands that are checked before any of them runs.
 * ParseScenario takes the lines already split and parsed by scenario_lines, and ReadCommand
 * matches each against the table in Kinds(): first the verb, then the keys, then the value types,
 * and last the rules that concern single commands. That order matters, because the later steps
 * convert values without checking them again. Script files are read here too, so a missing one
 * stops the scenario before a renderer is started.
 */
#include "scenario.h"

#include <json/json.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "list_json.h"
#include "scenario_lines.h"

namespace orv_host {
namespace {

// The keys a verb must have and those it may have. A key in neither set is refused, so a new key
// has to be entered here as well as read in ReadCommand.
struct KindInfo {
  Command::Kind kind;
  std::set<std::string> required;
  std::set<std::string> optional;
};

const std::map<std::string, KindInfo>& Kinds() {
  static const std::map<std::string, KindInfo> kinds = {
      {"browser", {Command::Kind::kBrowser, {"id"}, {}}},
      {"load", {Command::Kind::kLoad, {"browser"}, {"frame", "url", "script", "script_file"}}},
      {"eval", {Command::Kind::kEval, {"browser", "code"}, {"frame"}}},
      {"detached", {Command::Kind::kDetached, {"code"}, {}}},
      {"send", {Command::Kind::kSend, {"browser", "name"}, {"args"}}},
      {"focus", {Command::Kind::kFocus, {"browser", "node"}, {"frame"}}},
      {"close", {Command::Kind::kClose, {"browser"}, {}}},
  };
  return kinds;
}

bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream content;
  content << file.rdbuf();
  *text = content.str();
  // An empty file counts as read and gives an empty text.
  return !file.bad();
}

// Fills |command| from the line's object |object|; false with |error| set.
bool ReadCommand(const Json::Value& object, const std::string& base_dir, Command* command,
                 std::string* error) {
  // Reading a missing key of a const object gives a null value, so an absent "do" and one that is
  // not a string end in the same message.
  const Json::Value& verb = object["do"];
  if (!verb.isString()) {
    *error = "missing \"do\"";
    return false;
  }
  auto found = Kinds().find(verb.asString());
  if (found == Kinds().end()) {
    *error = "unknown command \"" + verb.asString() + "\"";
    return false;
  }
  const KindInfo& info = found->second;
  command->kind = info.kind;
  scenario_lines::Keys known = info.required;
  known.insert(info.optional.begin(), info.optional.end());
  const std::string unknown = scenario_lines::UnknownKey(object, known);
  if (!unknown.empty()) {
    *error = "unexpected key \"" + unknown + "\" in \"" + verb.asString() + "\"";
    return false;
  }
  for (const std::string& key : info.required) {
    if (!object.isMember(key)) {
      *error = "\"" + verb.asString() + "\" needs \"" + key + "\"";
      return false;
    }
  }

  // Every key present is checked for its type here.
  for (const std::string& key : object.getMemberNames()) {
    const Json::Value& value = object[key];
    if (key == "do") continue;
    // "id" for a new browser and "browser" for an existing one both fill the same field. The table
    // allows a verb just one of them, so they cannot overwrite each other.
    if (key == "id" || key == "browser") {
      if (!value.isInt()) {
        *error = "\"" + key + "\" must be an integer";
        return false;
      }
      command->browser = value.asInt();
    } else if (key == "args") {
      command->args = JsonToList(value, error);
      // JsonToList has already set the error.
      if (!command->args) return false;
    } else if (!value.isString()) {
      *error = "\"" + key + "\" must be a string";
      return false;
    }
  }
  // Relies on the type check above. A key that is absent leaves the field's default alone, so
  // "frame" stays "main" when it is not given.
  auto text = [&](const char* key, std::string* out) {
    if (object.isMember(key)) *out = object[key].asString();
  };
  text("frame", &command->frame);
  text("url", &command->url);
  text("script", &command->script);
  text("code", &command->code);
  text("name", &command->name);
  text("node", &command->node);

  // The channel uses an empty name for the main frame, so an empty one here would silently mean
  // "main".
  if (command->frame.empty()) {
    *error = "\"frame\" must not be empty";
    return false;
  }
  if (command->kind == Command::Kind::kFocus && command->node != "editable" &&
      command->node != "plain" && command->node != "none") {
    *error = "\"node\" must be \"editable\", \"plain\" or \"none\"";
    return false;
  }
  // "args" is optional, and a send without it carries an empty list rather than a null one.
  if (command->kind == Command::Kind::kSend && !command->args)
    command->args = CefListValue::Create();
  if (object.isMember("script_file")) {
    if (object.isMember("script")) {
      *error = "give \"script\" or \"script_file\", not both";
      return false;
    }
    std::string path = object["script_file"].asString();
    // With the base folder "/a/b", "page.js" becomes "/a/b/page.js", while "/tmp/page.js" stays as
    // it is.
    if (!path.empty() && path[0] != '/') path = base_dir + "/" + path;
    if (!ReadFile(path, &command->script)) {
      *error = "cannot read script file " + path;
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseScenario(std::FILE* in, const std::string& base_dir, std::vector<Command>* commands,
                   std::string* error) {
  std::vector<scenario_lines::Line> lines;
  if (!scenario_lines::ReadLines(in, &lines, error)) return false;
  for (const scenario_lines::Line& line : lines) {
    Command command;
    // Kept so that failures while running can still name the line in the scenario.
    command.line = line.number;
    std::string problem;
    if (!ReadCommand(line.object, base_dir, &command, &problem)) {
      *error = "line " + std::to_string(line.number) + ": " + problem;
      return false;
    }
    commands->push_back(std::move(command));
  }
  return true;
}

}  // namespace orv_host
