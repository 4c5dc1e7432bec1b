// Reading a scenario of the tools that stand in for the browser
// application: one JSON object per line. Blank lines and lines whose first
// non-blank character is '#' are skipped. What a line's object means is the
// tool's own.
#ifndef TOOLS_SCENARIO_LINES_SCENARIO_LINES_H_
#define TOOLS_SCENARIO_LINES_SCENARIO_LINES_H_

#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace scenario_lines {

struct Line {
  uint64_t number = 0;  // 1-based line of the scenario text
  Json::Value object;
};

// Reads |in| to its end. False at the first line that is not exactly one
// JSON object (nothing may follow it), or nests more deeply than 1000
// levels, with |error| "line N: ..." saying what is wrong; false also when
// |in| cannot be read (a folder, say), with |error| saying why. |lines| is
// then incomplete.
bool ReadLines(std::FILE* in, std::vector<Line>* lines, std::string* error);

// The keys a command's object may have besides "do". A key whose value is
// an object of keys of its own names them after a dot ("window.origin");
// an object value without such names is not looked into.
using Keys = std::set<std::string>;

// The first member of |object| that |keys| does not name, as its path
// ("window.orign"); "" when |keys| names every one.
std::string UnknownKey(const Json::Value& object, const Keys& keys);

enum class JsonParse { kParsed, kInvalid, kTooDeep };

// Parses |text| as one JSON value with a reader made by |builder|. |error|
// says what is wrong when it is not valid JSON or nests more deeply than the
// reader's limit (which jsoncpp reports by throwing).
JsonParse ParseJson(const Json::CharReaderBuilder& builder, const std::string& text,
                    Json::Value* value, std::string* error);

}  // namespace scenario_lines

#endif  // TOOLS_SCENARIO_LINES_SCENARIO_LINES_H_
